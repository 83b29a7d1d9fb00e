#include "core/optolink/stream/FrameTimer.h"

#include <algorithm>

namespace kelvo::optolink {
namespace {

// Beyond these the stream's time has jumped. A stalled network makes frames late, never early.
constexpr Ticks kLatest = 10s;
constexpr Ticks kEarliest = 2s;
constexpr Ticks kLongestStepBack = 1s;

// The spacing of two frames is bent by one part in this many at most.
constexpr int kSlew = 100;
constexpr Ticks kLeastSpacing = 1ms;

}  // namespace

FileTime FrameTimer::Stamp(std::optional<Ticks> streamTime, std::optional<SteadyTime> arrival) {
    const auto sinceStart = [](SteadyTime time) {
        return std::chrono::duration_cast<Ticks>(time.time_since_epoch());
    };
    const SteadyTime now = clock_.Steady();
    if (const auto reordered = Reordered(streamTime))
        return clock_.Now() + (*reordered - sinceStart(now));
    const Ticks came = sinceStart(std::min(arrival.value_or(now), now));
    lastStamp_ = std::max(streamTime ? Follow(*streamTime, came) : came, lastStamp_ + kLeastSpacing);
    lastStamp_ = std::min(lastStamp_, came + 2 * kEarliest);
    if (streamTime) {
        beforeNewest_ = newest_;
        newest_ = {*streamTime, lastStamp_};
    } else {
        newest_.reset();
    }
    return clock_.Now() + (lastStamp_ - sinceStart(now));
}

// Such a picture tells nothing of the network or the camera's clock: it leaves the timing alone.
std::optional<Ticks> FrameTimer::Reordered(const std::optional<Ticks>& streamTime) const {
    if (order_ != Order::Reordered || !streamTime || !newest_ || !beforeNewest_)
        return std::nullopt;
    const Ticks before = newest_->streamTime - *streamTime;
    if (*streamTime <= beforeNewest_->streamTime || before <= Ticks{} || before > kLongestStepBack)
        return std::nullopt;
    const Ticks earliest = beforeNewest_->stamp + kLeastSpacing;
    const Ticks latest = newest_->stamp - kLeastSpacing;
    if (earliest > latest)
        return std::nullopt;
    return std::clamp(newest_->stamp - before, earliest, latest);
}

Ticks FrameTimer::Follow(Ticks streamTime, Ticks arrival) {
    const Ticks step = streamTime - lastStreamTime_.value_or(streamTime);
    const Ticks lateness = arrival - (streamTime + offset_);
    const bool jumped =
        !lastStreamTime_ || step < -kLongestStepBack || lateness > kLatest || lateness < -kEarliest;
    const Ticks slew = std::chrono::abs(step) / kSlew;
    // Frames that come faster than their spacing are a backlog, whose lateness tells nothing of drift.
    const bool catchingUp = arrival - lastArrival_ < step;

    // A frame that comes earlier than expected shows that the one the offset was taken from came late,
    // as the first of a connection often does: stamps would run ahead of the PC's clock for minutes.
    if (jumped || lateness < Ticks{})
        offset_ += lateness;
    else if (!catchingUp)
        offset_ += std::min(lateness, slew);
    lastStreamTime_ = streamTime;
    lastArrival_ = arrival;
    return streamTime + offset_;
}

}  // namespace kelvo::optolink
