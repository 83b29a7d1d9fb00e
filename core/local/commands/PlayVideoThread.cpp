#include "core/local/commands/PlayVideoThread.h"

namespace kelvo::VORN_NET {
namespace {

constexpr int kMaxWaitingPackets = 30;
constexpr auto kThrottleInterval = 2ms;

// The frames that a request asks for. They end with an hour unless the recording goes on into the next.
class PlayedFrames {
public:
    PlayedFrames(const StorageSystem& store, int channel, const PlayVideoRequest& request)
        : request_(request), cursor_(StoreRecordings(store).OpenCursor(channel)), reached_(request.start) {
        const ReadMode forward = request.keyFramesOnly ? ReadMode::KeyFrames : ReadMode::AllFrames;
        cursor_->Seek(request.start, request.speed > 0 ? forward : ReadMode::KeyFramesBackward);
    }

    // Null at the end.
    FramePtr Next() {
        while (FramePtr frame = cursor_->Read().frame) {
            if (frame->type == FrameType::System)
                return frame;
            if (!frame->IsVideo() && !(frame->type == FrameType::Audio && request_.withAudio))
                continue;
            return FollowHour(frame->time) ? frame : nullptr;
        }
        return nullptr;
    }

private:
    bool FollowHour(FileTime time) {
        const bool isForward = request_.speed > 0;
        const auto [earlier, later] = isForward ? std::pair(reached_, time) : std::pair(time, reached_);
        if (later > earlier)
            reached_ = time;
        if (later.Floor(1h) <= earlier.Floor(1h))
            return true;
        return request_.speed != 0 && later.Floor(1min) - earlier.Floor(1min) == 1min;
    }

    const PlayVideoRequest request_;
    const std::unique_ptr<RecordingCursor> cursor_;
    FileTime reached_;
};

}  // namespace

std::unique_ptr<SearchResult> OpenHour(const StorageSystem& store, int channel, FileTime time) {
    const FileTime hour = time.Floor(1h);
    auto search = store.OpenSearch(channel, hour, hour + (1h - 1ms), Trim::No);
    return search && search->SeekTime(time) ? std::move(search) : nullptr;
}

PlayVideoThread::PlayVideoThread(const StorageSystem& store, const ConnectionId& client)
    : store_(store),
      client_(client),
      thread_("PlayVideoThread", [this](const std::stop_token& stop) { Execute(stop); }) {}

void PlayVideoThread::SetCredit(int frames) {
    const std::lock_guard lock(mutex_);
    credit_ = frames;
    changed_.notify_one();
}

void PlayVideoThread::Replace(std::optional<Order> order) {
    const std::lock_guard lock(mutex_);
    waiting_ = order;
    ++round_;
    credit_ = 0;
    VORN_M4_ServerDropPlayback(client_);
    changed_.notify_one();
}

void PlayVideoThread::Execute(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
        const Order order = *std::exchange(waiting_, std::nullopt);
        const uint64_t round = round_;
        lock.unlock();
        if (OpenHour(store_, order.channel, order.request.start))
            Stream(order, round, stop);
        lock.lock();
    }
}

void PlayVideoThread::Stream(const Order& order, uint64_t round, const std::stop_token& stop) {
    const auto isOver = [&] { return round != round_ || stop.stop_requested(); };
    const auto isBehind = [this] {
        return VORN_M4_ServerCheckStreamQueueSize(client_) >= kMaxWaitingPackets;
    };

    for (PlayedFrames frames(store_, order.channel, order.request);;) {
        const FramePtr frame = frames.Next();
        std::unique_lock lock(mutex_);
        while (changed_.wait(lock, stop, [&] { return isOver() || credit_ > 0; }) && !isOver() && isBehind())
            changed_.wait_for(lock, stop, kThrottleInterval, isOver);
        if (isOver())
            return;
        if (!frame) {
            const QByteArray notice = EncodeCommand(CommandKind::Answer, kPlaybackEndNotice, order.channel);
            VORN_M4_ServerCommandBehindFrames(client_, TransportPacket(notice));
            return;
        }
        VORN_M4_ServerWriteFrameBy_sockaddr(client_, FramePacket(*frame, PacketKind::PlaybackFrame));
        --credit_;
    }
}

}  // namespace kelvo::VORN_NET
