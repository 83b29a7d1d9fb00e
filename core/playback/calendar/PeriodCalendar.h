#pragma once

#include <array>
#include <set>

#include "core/site/RecordingSource.h"

namespace kelvo {

// What an hour or a minute holds; nothing when it was not recorded. Alarm goes over motion over video.
using CellMark = std::optional<RecordKind>;
using CellMarks = std::vector<CellMark>;

// The last cell that holds a recording.
std::optional<int> LastMarked(const CellMarks& marks);

// When each channel has recordings, as read at one moment. Queries over several channels give their union.
class PeriodCalendar {
public:
    using Channels = std::set<int>;
    static constexpr std::array kKinds = {RecordKind::Video, RecordKind::Motion, RecordKind::Alarm};

    // Waits for the source, so not on the GUI thread. A list that cannot be had counts as empty.
    static PeriodCalendar Load(RecordingSource& source, const Channels& channels);

    void SetPeriods(int channel, RecordKind kind, VornResultList periods);
    const VornResultList& Periods(int channel, RecordKind kind = RecordKind::Video) const;

    std::set<QDate> Days(const Channels& channels) const;
    // 24 marks.
    CellMarks Hours(const Channels& channels, QDate day) const;
    // 60 marks, of the hour that holds `time`.
    CellMarks Minutes(const Channels& channels, FileTime time) const;

    // From the first recorded minute to the end of the last.
    std::optional<RecordPeriod> Extent(int channel) const;
    // The start of the last recorded minute of the year of `today`, or else of all.
    std::optional<FileTime> LatestMinute(const Channels& channels, QDate today) const;

private:
    CellMarks Marks(const Channels& channels, FileTime start, Ticks cell, int count) const;

    std::map<std::pair<int, RecordKind>, VornResultList> periods_;
};

}  // namespace kelvo
