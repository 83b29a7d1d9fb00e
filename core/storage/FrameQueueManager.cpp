#include "core/storage/FrameQueueManager.h"

namespace kelvo {
namespace {

// A disk that is slower than the cameras never catches up.
constexpr auto kFlushLimit = 30s;

}  // namespace

FrameQueueManager::FrameQueueManager(int channelCount, StorageSystem& storage, RecordingCallbacks callbacks,
                                     const Clock& clock)
    : storage_(storage),
      reporter_(std::move(callbacks), clock),
      queues_(size_t(channelCount), ChannelQueue(clock.Now())),
      writer_("GOPToStorage", [this](std::stop_token stop) { WriteUntilStopped(stop); }) {}

FrameQueueManager::~FrameQueueManager() {
    const std::lock_guard lock(mutex_);
    std::ranges::for_each(queues_, &ChannelQueue::Close);
}

bool FrameQueueManager::PushFrame(int channel, FramePtr frame) {
    bool dropped = false;
    const bool pushed = frame && WithQueue(channel, [&](ChannelQueue& queue) {
                            queue.Push(std::move(frame));
                            dropped = queue.TakeDroppedEvent();
                        });
    if (dropped)
        reporter_.ReportDroppedEvent(channel);
    return pushed;
}

void FrameQueueManager::Flush() {
    std::unique_lock lock(mutex_);
    std::ranges::for_each(queues_, &ChannelQueue::Finish);
    gopDue_.notify_one();
    allWritten_.wait_for(lock, kFlushLimit, [this] {
        return !writing_ && std::ranges::none_of(queues_, &ChannelQueue::HasDue);
    });
    lock.unlock();
    storage_.Flush();
}

bool FrameQueueManager::WithQueue(int channel, const std::function<void(ChannelQueue&)>& change) {
    if (channel < 0 || channel >= std::ssize(queues_))
        return false;
    const std::lock_guard lock(mutex_);
    ChannelQueue& queue = queues_[size_t(channel)];
    change(queue);
    if (queue.HasDue())
        gopDue_.notify_one();
    return true;
}

// One of each channel, so that a backlog on one does not starve the others. None means: stop.
std::vector<std::pair<int, VornGOP>> FrameQueueManager::WaitForDueGOPs(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    writing_ = false;
    allWritten_.notify_all();
    gopDue_.wait(lock, stop, [this] { return std::ranges::any_of(queues_, &ChannelQueue::HasDue); });
    writing_ = true;
    std::vector<std::pair<int, VornGOP>> gops;
    for (size_t channel = 0; channel < queues_.size(); ++channel) {
        if (std::optional<VornGOP> gop = queues_[channel].TakeDue())
            gops.emplace_back(int(channel), std::move(*gop));
    }
    return gops;
}

void FrameQueueManager::WriteUntilStopped(std::stop_token stop) {
    while (true) {
        const auto gops = WaitForDueGOPs(stop);
        if (gops.empty())
            return;
        for (const auto& [channel, gop] : gops)
            reporter_.Report(channel, gop, storage_.WriteGOP(channel, gop));
    }
}

}  // namespace kelvo
