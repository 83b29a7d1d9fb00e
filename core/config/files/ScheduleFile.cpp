#include "core/config/files/ScheduleFile.h"

#include <algorithm>

namespace kelvo {
namespace {

struct ScheduleRow {
    int item = 0;     // counts from 1
    int channel = 0;  // counts from 0
    certain_scheduale_time period;

    Fields Bind() {
        return {
            field::Number("ITEM", item),
            field::Number("Channel", channel),
            field::Time("StartTime", period.StartTime),
            field::Time("StopTime", period.StopTime),
            field::Number("RecMode", period.RecMode),
        };
    }
};

ReadStatus ReadSchedules(const DataTable& table, CertainSchedules& schedules) {
    std::vector<ScheduleRow> rows(table.RowCount());
    for (int index = 0; ScheduleRow & row : rows) {
        if (ReadStatus read = table.Read(index++, row.Bind()); !read)
            return read;
    }
    std::ranges::stable_sort(rows, {}, &ScheduleRow::item);
    std::ranges::fill(schedules, CertainSchedule());
    for (const ScheduleRow& row : rows) {
        if (row.channel >= 0 && row.channel < std::ssize(schedules))
            schedules[row.channel].push_back(row.period);
    }
    return Status::Ok();
}

}  // namespace

ScheduleFile::ScheduleFile(const SettingsFolder& folder, const Clock& clock)
    : clock_(clock), file_(folder, "CertainSchedual.xml", ScheduleRow().Bind()) {}

Status ScheduleFile::Load(CertainSchedules& schedules) {
    const Status loaded = file_.Load([&](DataTable& table) { return ReadSchedules(table, schedules); });
    return loaded && DropExpired(schedules) ? Save(schedules) : loaded;
}

Status ScheduleFile::Save(CertainSchedules& schedules) {
    DropExpired(schedules);
    DataTable table = file_.EmptyTable();
    for (int channel = 0; channel < std::ssize(schedules); ++channel) {
        for (const certain_scheduale_time& period : schedules[channel]) {
            if (Status added = table.Append(ScheduleRow{table.RowCount() + 1, channel, period}.Bind());
                !added)
                return added;
        }
    }
    return file_.Save(table);
}

bool ScheduleFile::DropExpired(CertainSchedules& schedules) const {
    const FileTime now = clock_.Now();
    size_t dropped = 0;
    for (CertainSchedule& periods : schedules)
        dropped += std::erase_if(periods, [now](const auto& period) { return period.StopTime <= now; });
    return dropped > 0;
}

}  // namespace kelvo
