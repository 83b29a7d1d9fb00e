#pragma once

#include "core/site/RecordingSource.h"

namespace kelvo {

// An event from its start to its end.
struct EventSpan {
    FileTime start;
    FileTime end;

    // "2009/01/13 10:00:05.120 - 10:00:35.000"
    QString Line() const;
    bool operator==(const EventSpan&) const = default;
};

// An event runs from a start, over repeated starts, to the first end; or else to the last entry.
std::vector<EventSpan> PairEvents(const std::vector<RecordEvent>& entries);

// Waits for the source, so not on the GUI thread. Empty when the list cannot be had.
std::vector<EventSpan> ListEventsOfDay(RecordingSource& source, int channel, QDate day, FrameType type);

}  // namespace kelvo
