#pragma once

#include "core/config/Schedule.h"
#include "core/config/files/SettingsFile.h"
#include "core/platform/Clock.h"

namespace kelvo {

// One list for each channel.
using CertainSchedules = std::vector<CertainSchedule>;

// CertainSchedual.xml: the certain-time periods of all channels. Periods that are over leave the
// lists and the file at every load and save.
class ScheduleFile {
public:
    ScheduleFile(const SettingsFolder& folder, const Clock& clock);

    // Fills as many channels as `schedules` has.
    Status Load(CertainSchedules& schedules);
    Status Save(CertainSchedules& schedules);

private:
    bool DropExpired(CertainSchedules& schedules) const;

    const Clock& clock_;
    SettingsFile file_;
};

}  // namespace kelvo
