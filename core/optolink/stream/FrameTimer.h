#pragma once

#include <optional>

#include "core/platform/Clock.h"

namespace kelvo::optolink {

// Turns the time stamps of one track into local times that keep the track's spacing, however the
// network bunches the frames, and that stay close to the PC's clock, however the camera's drifts.
// They go back only when the PC's clock does, and never lie ahead of a frame's arrival, except by the
// millisecond that parts two frames that arrive together.
class FrameTimer {
public:
    explicit FrameTimer(const Clock& clock) : clock_(clock) {}

    // For a frame that has just arrived, or that began to arrive at `arrival`: a picture that is handed
    // out only when the next one begins. Without a stream time it gets the time of arrival.
    FileTime Stamp(std::optional<Ticks> streamTime, std::optional<SteadyTime> arrival = {});

private:
    Ticks Follow(Ticks streamTime, Ticks arrival);

    const Clock& clock_;
    std::optional<Ticks> lastStreamTime_;
    Ticks offset_{};  // from stream time to steady time
    Ticks lastArrival_{};
    Ticks lastStamp_ = Ticks::min();
};

}  // namespace kelvo::optolink
