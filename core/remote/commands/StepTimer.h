#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kelvo::VORN_NET {

// Runs each step once its delay has passed, one after the other on a thread of its own, so that a time
// runs out while any other thread waits. The steps that are still due when it goes are dropped.
class StepTimer {
public:
    StepTimer();
    ~StepTimer();

    void After(std::chrono::milliseconds delay, std::function<void()> step);

private:
    using Clock = std::chrono::steady_clock;

    void Run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::jthread thread_;  // last, as it uses the others
};

}  // namespace kelvo::VORN_NET
