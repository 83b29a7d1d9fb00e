#include "core/playback/search/FilterFeeder.h"

#include <condition_variable>

namespace kelvo {
namespace {

// Frames go in by the batch, so that the feeder sleeps most of the time.
constexpr int kLowWater = 30;
constexpr int kHighWater = 60;

// Shared with the filter's threads, which may be in the middle of a signal when the feeder leaves.
struct Wakeup {
    std::mutex mutex;
    std::condition_variable_any condition;
};

}  // namespace

void FeedFilter(SpanReader& reader, VornFilterObj& filter, const std::stop_token& stop,
                const std::function<void()>& onProgress) {
    const auto hasRoom = [&filter] { return filter.GetQueueSizes().video < kLowWater; };
    const auto wakeup = std::make_shared<Wakeup>();
    const auto connection = QObject::connect(&filter, &VornFilterObj::Progressed, [wakeup, hasRoom] {
        const std::scoped_lock lock(wakeup->mutex);
        if (hasRoom())
            wakeup->condition.notify_one();
    });
    const auto waitUntil = [&](const auto& condition) {
        std::unique_lock lock(wakeup->mutex);
        wakeup->condition.wait(lock, stop, condition);
    };

    while (FramePtr frame = reader.Next()) {
        filter.PushFrame(std::move(frame));
        if (filter.GetQueueSizes().video >= kHighWater)
            waitUntil(hasRoom);
        onProgress();
    }
    filter.DrainVideo();
    waitUntil([&] { return filter.IsDrained(); });
    onProgress();
    QObject::disconnect(connection);
}

}  // namespace kelvo
