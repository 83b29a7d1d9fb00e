#pragma once

#include "core/platform/Clock.h"

namespace kelvo {

// A stopwatch that runs from its construction, whatever the wall clock does.
class CVornTimer {
public:
    explicit CVornTimer(const Clock& clock = SystemClock()) : clock_(clock), start_(clock.Steady()) {}

    void Restart() { start_ = clock_.Steady(); }
    // The fraction is dropped.
    int64_t ElapsedSeconds() const { return (clock_.Steady() - start_) / 1s; }

private:
    const Clock& clock_;
    SteadyTime start_;
};

}  // namespace kelvo
