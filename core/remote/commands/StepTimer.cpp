#include "core/remote/commands/StepTimer.h"

namespace kelvo::VORN_NET {

StepTimer::StepTimer() : thread_([this](const std::stop_token& stop) { Run(stop); }) {}

StepTimer::~StepTimer() {
    thread_.request_stop();
    thread_.join();
}

void StepTimer::At(Clock::time_point due, std::function<void()> step) {
    const std::lock_guard lock(mutex_);
    due_.emplace(due, std::move(step));
    changed_.notify_one();
}

void StepTimer::Run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (due_.empty()) {
            changed_.wait(lock, stop, [this] { return !due_.empty(); });
            continue;
        }
        const auto first = due_.begin();
        if (first->first > Clock::now()) {
            changed_.wait_until(lock, stop, first->first, [&] { return due_.begin() != first; });
            continue;
        }
        const std::function<void()> step = std::move(first->second);
        due_.erase(first);
        lock.unlock();
        step();
        lock.lock();
    }
}

}  // namespace kelvo::VORN_NET
