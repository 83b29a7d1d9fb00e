#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "core/platform/Clock.h"

namespace kelvo::optolink {

// Links wait and time out in real time, whatever clock stamps their frames.
inline SteadyTime RealNow() {
    return std::chrono::steady_clock::now();
}

// False, at once, when asked to stop.
inline bool SleepUntil(SteadyTime until, const std::stop_token& stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_until(lock, stop, until, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace kelvo::optolink
