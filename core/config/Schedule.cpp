#include "core/config/Schedule.h"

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

}  // namespace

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
