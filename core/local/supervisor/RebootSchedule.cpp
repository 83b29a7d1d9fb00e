#include "core/local/supervisor/RebootSchedule.h"

namespace kelvo {

std::optional<FileTime> ComputeNextReboot(const RebootPlan& plan, FileTime now) {
    for (int days = 0; days <= std::ssize(plan); ++days) {
        const FileTime midnight = now.Floor(24h) + days * 24h;
        const RebootTime& day = plan[midnight.ToSystemTime().dayOfWeek];
        const FileTime time = midnight + day.hour * 1h + day.minute * 1min;
        if (day.enabled && time > now)
            return time;
    }
    return std::nullopt;
}

bool RebootSchedule::IsDue(const system_configure& settings, FileTime now) {
    const RebootPlan plan = settings.SchReboot ? settings.Reboot : RebootPlan{};
    const bool changed = std::exchange(plan_, plan) != plan;
    const bool due = !changed && next_ && now >= *next_;
    if (changed || due)
        next_ = ComputeNextReboot(plan, now);
    return due;
}

}  // namespace kelvo
