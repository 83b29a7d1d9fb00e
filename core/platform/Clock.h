#pragma once

#include "core/platform/Time.h"

namespace kelvo {

using SteadyTime = std::chrono::steady_clock::time_point;

// Passed to whatever needs the time, so that tests can set it. Any thread may ask.
class Clock {
public:
    virtual ~Clock() = default;

    // Local wall-clock time. It can jump either way.
    virtual FileTime Now() const = 0;
    // For intervals. It never goes back.
    virtual SteadyTime Steady() const = 0;
};

const Clock& SystemClock();

}  // namespace kelvo
