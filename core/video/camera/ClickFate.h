#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace kelvo {

// The moment at which a click's client gives it up, which travels with every write that the click makes
// down to its camera's queue: a write that comes to the front of the queue after that moment is not sent,
// nor one whose click has been told as given up meanwhile.
// `told` hears, once and on any thread, whether the first of the click's writes went out or was given up.
class ClickFate {
public:
    using Clock = std::chrono::steady_clock;

    explicit ClickFate(Clock::time_point givenUp, std::function<void(bool sent)> told = {})
        : givenUp_(givenUp), told_(std::move(told)) {}

    bool IsGivenUp() const { return Clock::now() >= givenUp_; }
    Clock::time_point GivenUpAt() const { return givenUp_; }
    // The first telling stands: a click told as given up sends no write after.
    void Tell(bool sent);
    // Whether a write of the click may go out now, which its first tells: not once the click has been
    // given up, or told so.
    bool MaySend();
    // Whether a write of the click has been handed to a camera.
    bool IsUsed() const { return used_; }
    void Use() { used_ = true; }

    // The click whose writes are made on the calling thread now; null outside a Scope.
    static std::shared_ptr<ClickFate> Current();

    // Makes `fate` the calling thread's click until it ends.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<ClickFate> fate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<ClickFate> outer_;
    };

private:
    const Clock::time_point givenUp_;
    const std::function<void(bool)> told_;
    enum class Told { Not, Sent, GivenUp };
    std::atomic<Told> toldAs_ = Told::Not;
    std::atomic<bool> used_ = false;
};

}  // namespace kelvo
