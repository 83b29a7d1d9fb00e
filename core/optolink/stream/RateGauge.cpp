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

}  // namespace

void RateGauge::Count(FileTime time) {
    const std::optional<FileTime> last = std::exchange(last_, time);
    if (!last || (rate_ == 0 && time <= *last)) {
        countingSince_ = time;
        counted_ = 0;
        return;
    }
    if (rate_ == 0) {
        // In hundredths, so that the ticks of a stream's clock give 15 and not 14.99999.
        const double rate = std::round(100 / std::chrono::duration<double>(time - *last).count()) / 100;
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
