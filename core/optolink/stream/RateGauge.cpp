#include "core/optolink/stream/RateGauge.h"

#include <cmath>

namespace kelvo::optolink {
namespace {

constexpr double kLowestRate = 0.2;
constexpr double kHighestRate = 240;
constexpr auto kCountingTime = 2s;
// A count that differs less than this from the rate is taken for the jitter of the pictures' times.
constexpr double kTolerance = 0.2;

bool IsCredible(double rate) {
    return rate >= kLowestRate && rate <= kHighestRate;
}

// Times in whole milliseconds make 15 frames a second 14.99: a rate this near a whole number is that one.
double Rounded(double rate) {
    constexpr double kNearWhole = 0.01;
    const double whole = std::round(rate);
    return std::abs(rate - whole) <= kNearWhole * whole ? whole : std::round(rate * 100) / 100;
}

}  // namespace

void RateGauge::Count(FileTime time) {
    const std::optional<FileTime> last = std::exchange(last_, time);
    if (!last || (rate_ == 0 && time <= *last)) {
        countingSince_ = time;
        counted_ = 0;
        return;
    }
    if (rate_ == 0) {
        const double rate = Rounded(1 / std::chrono::duration<double>(time - *last).count());
        if (IsCredible(rate))
            rate_ = rate;
    }

    ++counted_;
    const std::chrono::duration<double> span = time - countingSince_;
    if (span >= 0s && span < kCountingTime)
        return;
    // Any other span is a jump of the clock or a pause of the camera.
    if (span >= kCountingTime && span < 2 * kCountingTime) {
        const double counted = counted_ / span.count();
        if (std::abs(counted - rate_) > kTolerance * rate_ && IsCredible(std::round(counted)))
            rate_ = std::round(counted);
    }
    countingSince_ = time;
    counted_ = 0;
}

}  // namespace kelvo::optolink
