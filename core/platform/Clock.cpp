#include "core/platform/Clock.h"

#include <ctime>

namespace kelvo {
namespace {

constexpr FileTime kUnixEpoch{116'444'736'000'000'000};

class MachineClock : public Clock {
public:
    FileTime Now() const override {
        const auto now = std::chrono::system_clock::now();
        const time_t seconds = std::chrono::system_clock::to_time_t(now);
        tm local{};
        localtime_r(&seconds, &local);
        return kUnixEpoch + std::chrono::duration_cast<Ticks>(now.time_since_epoch()) +
               std::chrono::seconds(local.tm_gmtoff);
    }

    SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

const Clock& SystemClock() {
    static const MachineClock clock;
    return clock;
}

}  // namespace kelvo
