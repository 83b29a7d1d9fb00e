#include "core/config/Schedule.h"

#include <algorithm>

namespace kelvo {
namespace {

RecordMode Widen(RecordMode mode, RecordMode added) {
    using enum RecordMode;
    if (mode == Normal || added == Normal)
        return Normal;
    if (added != Motion && added != Event && added != MotionAndEvent)
        return mode;
    return mode == None || mode == added ? added : MotionAndEvent;
}

struct KeyedPeriod {
    FileTime start;
    FileTime stop;
    int repeat = 0;  // how many before it have the same span
    RecordMode mode = RecordMode::None;

    bool IsSame(const KeyedPeriod& other) const {
        return start == other.start && stop == other.stop && repeat == other.repeat;
    }
};

std::vector<KeyedPeriod> Keyed(const CertainSchedule& periods) {
    std::vector<KeyedPeriod> keyed;
    for (const certain_scheduale_time& period : periods) {
        const auto alike = std::ranges::count_if(keyed, [&](const KeyedPeriod& before) {
            return before.start == period.StartTime && before.stop == period.StopTime;
        });
        keyed.push_back({period.StartTime, period.StopTime, int(alike), period.RecMode});
    }
    return keyed;
}

auto FindSame(std::vector<KeyedPeriod>& periods, const KeyedPeriod& period) {
    return std::ranges::find_if(periods, [&](const KeyedPeriod& other) { return other.IsSame(period); });
}

}  // namespace

void TakeEdits(const CertainSchedule& base, const CertainSchedule& edited, CertainSchedule& stored) {
    if (edited == base)
        return;
    std::vector<KeyedPeriod> was = Keyed(base), now = Keyed(edited), merged = Keyed(stored);
    for (const KeyedPeriod& period : was) {
        if (FindSame(now, period) == now.end()) {
            if (const auto kept = FindSame(merged, period); kept != merged.end())
                merged.erase(kept);
        }
    }
    for (const KeyedPeriod& period : now) {
        const auto before = FindSame(was, period);
        if (before != was.end() && before->mode == period.mode)
            continue;
        if (const auto kept = FindSame(merged, period); kept != merged.end())
            kept->mode = period.mode;
        else
            merged.push_back(period);
    }
    stored.clear();
    for (const KeyedPeriod& period : merged)
        stored.push_back({period.start, period.stop, period.mode});
}

RecordMode WeeklyPlan::At(FileTime time) const {
    const QDate date = time.Date();
    const QTime timeOfDay = time.TimeOfDay();
    if (!date.isValid() || !timeOfDay.isValid())
        return RecordMode::None;
    return Modes[timeOfDay.hour()][date.dayOfWeek() - Qt::Monday];
}

RecordMode RecordModeAt(const WeeklyPlan& plan, const CertainSchedule& periods, FileTime time) {
    RecordMode mode = plan.At(time);
    for (const certain_scheduale_time& period : periods) {
        if (period.StartTime <= time && time <= period.StopTime)
            mode = Widen(mode, period.RecMode);
    }
    return mode;
}

}  // namespace kelvo
