#include "core/remote/commands/PlaybackStream.h"

namespace kelvo::VORN_NET {
namespace {

using Kind = ReadResult::Kind;
using std::chrono::steady_clock;

constexpr auto kMoment = 50ms;

}  // namespace

void PlaybackStream::Open(Inbox& inbox, const PlayVideoRequest& request, int extraCredit) {
    const bool isConnected = control_.IsChannelConnected(channel_);
    Lock lock(mutex_);
    FailIfSilent(isConnected);
    if (!changed_.wait_for(lock, kMoment, [this] { return !isSwitching_ && credit_ == 0; }))
        return;
    owner_ = &inbox;
    isSwitching_ = true;
    lock.unlock();

    // A playback that starts in an hour without recordings stays silent; that hour has no system frame.
    const auto systemFrame = control_.Wait<std::optional<FrameBlock>>(
        {channel_, Command::GetPlayBackFrame_System, request.start.ToSystemTime()});
    const bool isEmpty = systemFrame && !*systemFrame;
    const bool isOpen =
        systemFrame && !isEmpty && control_.Wait({channel_, Command::SetPlayVideo_New, request});

    lock.lock();
    isSwitching_ = false;
    if (isOpen)
        Grant(lock, kCredit + extraCredit);
    else
        Finish(isEmpty ? Kind::End : Kind::Error);
}

std::optional<ReadResult> PlaybackStream::Take(Inbox& inbox) {
    const bool isConnected = control_.IsChannelConnected(channel_);
    Lock lock(mutex_);
    FailIfSilent(isConnected);
    if (owner_ == &inbox && credit_ == 0 && !inbox.ending && std::ssize(inbox.frames) < kCredit)
        Grant(lock, kCredit);
    changed_.wait_for(lock, kMoment,
                      [&] { return !inbox.frames.empty() || inbox.ending || owner_ != &inbox; });

    if (!inbox.frames.empty()) {
        const ReadResult result{Kind::Frame, std::move(inbox.frames.front())};
        inbox.frames.pop_front();
        return result;
    }
    if (!inbox.ending && owner_ != &inbox)
        return std::nullopt;
    return ReadResult{inbox.ending.value_or(Kind::Pending)};
}

void PlaybackStream::Close(Inbox& inbox) {
    Lock lock(mutex_);
    inbox = {};
    if (owner_ != &inbox)
        return;
    owner_ = nullptr;
    credit_ = 0;
    isSwitching_ = true;
    lock.unlock();
    control_.Send({channel_, Command::SetPlayVideo_Delete});
    lock.lock();
    isSwitching_ = false;
    changed_.notify_all();
}

// What comes without credit belongs to an earlier playback.
void PlaybackStream::OnFrame(const FramePtr& frame) {
    const Lock lock(mutex_);
    if (credit_ == 0)
        return;
    --credit_;
    lastHeard_ = steady_clock::now();
    owner_->frames.push_back(frame);
    changed_.notify_all();
}

void PlaybackStream::OnEnd() {
    const Lock lock(mutex_);
    if (credit_ > 0)
        Finish(Kind::End);
}

// A credit replaces the one before, so it is given only when that is used up.
void PlaybackStream::Grant(Lock& lock, int credit) {
    credit_ = credit;
    lastHeard_ = steady_clock::now();
    lock.unlock();
    control_.Send({channel_, Command::SetPlayVideo_Start, int32_t(credit)});
    lock.lock();
}

void PlaybackStream::Finish(Kind ending) {
    owner_->ending = ending;
    credit_ = 0;
    changed_.notify_all();
}

void PlaybackStream::FailIfSilent(bool isConnected) {
    if (credit_ > 0 && (!isConnected || steady_clock::now() - lastHeard_ > control_.AnswerTime()))
        Finish(Kind::Error);
}

}  // namespace kelvo::VORN_NET
