#include "core/platform/Clock.h"

#include <ctime>

namespace kelvo {
namespace {

constexpr FileTime kUnixEpoch{116'444'736'000'000'000};

class MachineClock : public Clock {
public:
    FileTime Now() const override {
        const auto now = std::chrono::system_clock::now();
        return kUnixEpoch + std::chrono::duration_cast<Ticks>(now.time_since_epoch()) +
               std::chrono::seconds(OffsetAt(std::chrono::system_clock::to_time_t(now)));
    }

    SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }

private:
    // The offset from UTC changes only at a whole second, and working it out costs more than the rest:
    // every camera asks for every frame.
    static long OffsetAt(time_t seconds) {
        thread_local time_t known = -1;
        thread_local long offset = 0;
        if (seconds != known) {
            tm local{};
            localtime_r(&seconds, &local);
            known = seconds;
            offset = local.tm_gmtoff;
        }
        return offset;
    }
};

}  // namespace

const Clock& SystemClock() {
    static const MachineClock clock;
    return clock;
}

}  // namespace kelvo
