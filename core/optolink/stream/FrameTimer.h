#pragma once

#include <optional>

#include "core/platform/Clock.h"

namespace kelvo::optolink {

// Turns the time stamps of one track into local times that keep the track's spacing, however the
// network bunches the frames, and that stay close to the PC's clock, however the camera's drifts.
// They go back only when the PC's clock does, and never lie ahead of a frame's arrival, except by the
// millisecond that parts two frames that arrive together. In a track of pictures, one that is shown
// before the one that came just before it, as a B frame is, keeps its place between the two that
// came before it.
class FrameTimer {
public:
    enum class Order {
        Arrival,   // sound: what comes later is later
        Reordered  // pictures, which may come in decoding order
    };

    explicit FrameTimer(const Clock& clock, Order order = Order::Arrival) : clock_(clock), order_(order) {}

    // For a frame that has just arrived, or that began to arrive at `arrival`: a picture that is handed
    // out only when the next one begins. Without a stream time it gets the time of arrival.
    FileTime Stamp(std::optional<Ticks> streamTime, std::optional<SteadyTime> arrival = {});

private:
    struct Stamped {
        Ticks streamTime;
        Ticks stamp;
    };

    Ticks Follow(Ticks streamTime, Ticks arrival);
    // The stamp of a picture that is shown between the newest two, or nothing.
    std::optional<Ticks> Reordered(const std::optional<Ticks>& streamTime) const;

    const Clock& clock_;
    const Order order_;
    std::optional<Ticks> lastStreamTime_;
    Ticks offset_{};  // from stream time to steady time
    Ticks lastArrival_{};
    Ticks lastStamp_ = Ticks::min();
    // The newest frame and the one that was newest before it.
    std::optional<Stamped> newest_;
    std::optional<Stamped> beforeNewest_;
};

}  // namespace kelvo::optolink
