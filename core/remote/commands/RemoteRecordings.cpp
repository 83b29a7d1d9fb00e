#include "core/remote/commands/RemoteRecordings.h"

namespace kelvo::VORN_NET {
namespace {

using Kind = ReadResult::Kind;

constexpr auto kPeriodsLifetime = 1min;

// The recorder plays no further than a gap at the turn of an hour: the cursor then starts a playback
// behind it. After another cursor's turn it starts one at its last key frame, and skips what it has had.
class RemoteCursor : public RecordingCursor {
public:
    RemoteCursor(RecordingSource& source, PlaybackStream& stream, int channel)
        : source_(source), stream_(stream), channel_(channel) {}
    ~RemoteCursor() override { stream_.Close(inbox_); }

    void Seek(FileTime time, ReadMode mode, int speed) override {
        request_.speed = mode == ReadMode::KeyFramesBackward ? std::min(speed, -1) : std::max(speed, 1);
        request_.keyFramesOnly = mode == ReadMode::KeyFrames;
        systemFrame_.reset();
        StartAt(time);
    }

    ReadResult Read() override {
        for (;;) {
            const std::optional<ReadResult> read = stream_.Take(inbox_);
            if (!read) {
                toSkip_ = sinceStart_;
                stream_.Open(inbox_, request_, toSkip_);
                return {Kind::Pending};
            }
            if (read->kind == Kind::End)
                return {CrossGap()};
            if (!read->frame || IsNew(read->frame))
                return *read;
        }
    }

private:
    bool IsForward() const { return request_.speed > 0; }

    void StartAt(FileTime time) {
        stream_.Close(inbox_);
        request_.start = reached_ = time;
        sinceStart_ = 0;
    }

    bool IsNew(const FramePtr& frame) {
        if (toSkip_ > 0) {
            toSkip_ -= frame->type != FrameType::System;
            return false;
        }
        if (frame->type == FrameType::System) {
            const FramePtr before = std::exchange(systemFrame_, frame);
            return !before || !std::ranges::equal(before->Data(), frame->Data());
        }
        if (frame->IsKey()) {
            request_.start = frame->time;
            sinceStart_ = 0;
        }
        ++sinceStart_;
        reached_ = IsForward() ? std::max(reached_, frame->time) : std::min(reached_, frame->time);
        return true;
    }

    // Pending when a further hour has recordings.
    Kind CrossGap() {
        const auto periods = source_.Periods(channel_, RecordKind::Video);
        if (!periods)
            return Kind::Error;
        const FileTime edge = IsForward() ? reached_.Floor(1h) + 1h : reached_.Floor(1h) - 1ms;
        std::vector<FileTime> entrances;
        for (const auto& [start, stop] : *periods) {
            if (IsForward() ? stop >= edge : start <= edge)
                entrances.push_back(IsForward() ? std::max(start, edge) : std::min(stop, edge));
        }
        if (entrances.empty())
            return Kind::End;
        StartAt(IsForward() ? std::ranges::min(entrances) : std::ranges::max(entrances));
        return Kind::Pending;
    }

    RecordingSource& source_;
    PlaybackStream& stream_;
    const int channel_;
    PlaybackStream::Inbox inbox_;
    PlayVideoRequest request_;  // starts at the last key frame that was read, once there is one
    int sinceStart_ = 0;        // the frames read from there on, without system frames
    int toSkip_ = 0;
    FileTime reached_;
    FramePtr systemFrame_;
};

}  // namespace

RemoteRecordings::RemoteRecordings(CClientControl& control) : control_(control) {
    for (int channel = 0; channel < kMaxChannels; ++channel)
        streams_.emplace_back(control, channel);
    control.OnFrame(PacketKind::PlaybackFrame, [this](int link, const FramePtr& frame) {
        if (Exists(link))
            streams_[link].OnFrame(frame);
    });
    control.Listen(kPlaybackEndNotice, [this](int link, Bytes) {
        if (Exists(link))
            streams_[link].OnEnd();
    });
    QObject::connect(&control, &CClientControl::ConnectionChanged, &context_, [this] { periods_.Set({}); });
}

std::optional<VornResultList> RemoteRecordings::Periods(int channel, RecordKind kind) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= periods_.Get()->expiry) {
        auto table = control_.Wait<RecordPeriodTable>(Command::GetRecTimeList);
        if (!table)
            return std::nullopt;
        periods_.Set({std::move(*table), now + kPeriodsLifetime});
    }
    const auto known = periods_.Get();
    if (known->table.lists.empty())
        return std::nullopt;
    for (const RecordPeriodTable::List& list : known->table.lists) {
        if (list.channel == channel && list.kind == kind)
            return list.periods;
    }
    return VornResultList();
}

std::optional<std::vector<RecordEvent>> RemoteRecordings::Events(int channel, FileTime from, FileTime to,
                                                                 FrameType type) {
    if (!Exists(channel))
        return std::nullopt;
    auto results = control_.Wait<AlarmSearchResults>(
        {channel, Command::SetAlarmSearch, AlarmSearchRequest{from, to, type}});
    return results ? std::optional(std::move(results->events)) : std::nullopt;
}

std::unique_ptr<RecordingCursor> RemoteRecordings::OpenCursor(int channel) {
    return Exists(channel) ? std::make_unique<RemoteCursor>(*this, streams_[channel], channel) : nullptr;
}

}  // namespace kelvo::VORN_NET
