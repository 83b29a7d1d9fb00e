#pragma once

#include <optional>

#include "core/config/SystemSettings.h"
#include "core/platform/Time.h"

namespace kelvo {

// The first planned time that is later than `now`; nothing when no day is enabled.
std::optional<FileTime> ComputeNextReboot(const RebootPlan& plan, FileTime now);

// Tells when a scheduled reboot is due. It follows changes of the settings by itself.
class RebootSchedule {
public:
    // True once for each planned time.
    bool IsDue(const system_configure& settings, FileTime now);

private:
    RebootPlan plan_{};
    std::optional<FileTime> next_;
};

}  // namespace kelvo
