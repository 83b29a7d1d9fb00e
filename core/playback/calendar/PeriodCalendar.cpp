#include "core/playback/calendar/PeriodCalendar.h"

namespace kelvo {

std::optional<int> LastMarked(const CellMarks& marks) {
    for (int cell = int(marks.size()) - 1; cell >= 0; --cell) {
        if (marks[cell])
            return cell;
    }
    return std::nullopt;
}

PeriodCalendar PeriodCalendar::Load(RecordingSource& source, const Channels& channels) {
    source.ForgetPeriods();
    PeriodCalendar calendar;
    for (const int channel : channels) {
        for (const RecordKind kind : kKinds)
            calendar.SetPeriods(channel, kind, source.Periods(channel, kind).value_or(VornResultList()));
    }
    return calendar;
}

void PeriodCalendar::SetPeriods(int channel, RecordKind kind, VornResultList periods) {
    periods_[{channel, kind}] = std::move(periods);
}

const VornResultList& PeriodCalendar::Periods(int channel, RecordKind kind) const {
    static const VornResultList kNone;
    const auto found = periods_.find({channel, kind});
    return found == periods_.end() ? kNone : found->second;
}

std::set<QDate> PeriodCalendar::Days(const Channels& channels) const {
    std::set<QDate> days;
    for (const int channel : channels) {
        // A period never spans more than one midnight.
        for (const RecordPeriod& period : Periods(channel))
            days.insert({period.start.Date(), period.stop.Date()});
    }
    return days;
}

CellMarks PeriodCalendar::Hours(const Channels& channels, QDate day) const {
    return Marks(channels, FileTime::From(day), 1h, 24h / 1h);
}

CellMarks PeriodCalendar::Minutes(const Channels& channels, FileTime time) const {
    return Marks(channels, time.Floor(1h), 1min, 1h / 1min);
}

CellMarks PeriodCalendar::Marks(const Channels& channels, FileTime start, Ticks cell, int count) const {
    CellMarks marks(count);
    for (const RecordKind kind : kKinds) {
        for (const int channel : channels) {
            for (const RecordPeriod& period : Periods(channel, kind)) {
                if (period.stop < start)
                    continue;
                const int64_t last = std::min<int64_t>((period.stop - start) / cell, count - 1);
                for (int64_t index = std::max<int64_t>((period.start - start) / cell, 0); index <= last;
                     ++index)
                    marks[index] = kind;
            }
        }
    }
    return marks;
}

std::optional<RecordPeriod> PeriodCalendar::Extent(int channel) const {
    const VornResultList& periods = Periods(channel);
    if (periods.empty())
        return std::nullopt;
    return RecordPeriod{periods.front().start, std::ranges::max(periods, {}, &RecordPeriod::stop).stop};
}

std::optional<FileTime> PeriodCalendar::LatestMinute(const Channels& channels, QDate today) const {
    const auto rank = [&](FileTime time) { return std::pair(time.Date().year() == today.year(), time); };
    std::optional<FileTime> latest;
    for (const int channel : channels) {
        for (const RecordPeriod& period : Periods(channel)) {
            if (!latest || rank(period.stop) > rank(*latest))
                latest = period.stop.Floor(1min);
        }
    }
    return latest;
}

}  // namespace kelvo
