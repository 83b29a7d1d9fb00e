#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kelvo::VORN_NET {

// Runs each step once it is due, one after the other on a thread of its own, so that a time runs out
// while any other thread waits. Steps due at the same time run in the order in which they came. The
// steps that are still due when it goes are dropped.
class StepTimer {
public:
    using Clock = std::chrono::steady_clock;

    StepTimer();
    ~StepTimer();

    void At(Clock::time_point due, std::function<void()> step);

private:
    void Run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::jthread thread_;  // last, as it uses the others
};

}  // namespace kelvo::VORN_NET
