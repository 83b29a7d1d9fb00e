#include "core/video/filter/Pacing.h"

#include <algorithm>
#include <utility>

namespace kelvo {
namespace {

constexpr Ticks kLongestGap = 24h * 365;  // keeps a hostile time stamp from overflowing the clock
// A fast picture that is less late than this counts as punctual, so channels stay in step.
constexpr auto kForgivenLateness = 20ms;
// A live picture later than this, or due further ahead, times those after it anew.
constexpr auto kLiveLateness = 100ms;
constexpr auto kLiveLead = 1s;

constexpr int kBacklogPerDivisor = 10;
constexpr unsigned kDivisors[] = {1, 2, 6, 12, 20, 30, 42, 56, 72, 90, 100};

}  // namespace

void PacingClock::SetSpeed(int speed) {
    if (std::exchange(speed_, speed) != speed)
        Reset();
}

void PacingClock::Reset() {
    anchor_.reset();
    liveAnchor_.reset();
    origin_.reset();
}

void PacingClock::Pin(const PlayOrigin& origin) {
    speed_ = std::abs(origin.speed);
    anchor_.reset();
    origin_ = origin;
}

SteadyTime PacingClock::DueTime(FileTime frameTime, SteadyTime now) {
    if (origin_)
        return origin_->due +
               std::clamp(frameTime - origin_->time, -kLongestGap, kLongestGap) / origin_->speed;
    if (IsLive())
        return now;
    if (!anchor_)
        anchor_ = {frameTime, now};
    const Ticks gap = std::clamp(frameTime - anchor_->frameTime, -kLongestGap, kLongestGap);
    return anchor_->due + std::chrono::abs(gap) / speed_;
}

void PacingClock::PictureShown(FileTime frameTime, SteadyTime now) {
    if (!IsFast() || !anchor_)
        return;
    const SteadyTime due = DueTime(frameTime, now);
    anchor_ = {frameTime, now - due < kForgivenLateness ? due : now};
}

SteadyTime PacingClock::LiveDueTime(FileTime frameTime, SteadyTime now) {
    if (liveAnchor_) {
        const Ticks gap = std::clamp(frameTime - liveAnchor_->frameTime, -kLongestGap, kLongestGap);
        const SteadyTime due = liveAnchor_->due + gap;
        if (due >= now - kLiveLateness && due <= now + kLiveLead)
            return due;
    }
    liveAnchor_ = {frameTime, now};
    return now;
}

SteadyTime PacingClock::LiveSoundDueTime(FileTime frameTime, SteadyTime now) const {
    if (!liveAnchor_)
        return now;
    const Ticks gap = std::clamp(frameTime - liveAnchor_->frameTime, -kLongestGap, kLongestGap);
    const SteadyTime due = liveAnchor_->due + gap;
    return due <= now + kLiveLead ? due : now;
}

bool Thinning::Keeps(int backlog) {
    const unsigned divisor =
        kDivisors[std::min<size_t>(backlog / kBacklogPerDivisor, std::size(kDivisors) - 1)];
    return divisor == 1 || counter_++ % divisor == 0;
}

}  // namespace kelvo
