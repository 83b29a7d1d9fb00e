#include "core/playback/calendar/RecordedEvents.h"

namespace kelvo {

QString EventSpan::Line() const {
    return start.ToDateTime().toString("yyyy/MM/dd HH:mm:ss.zzz") + " - " +
           end.TimeOfDay().toString("HH:mm:ss.zzz");
}

std::vector<EventSpan> PairEvents(const std::vector<RecordEvent>& entries) {
    std::vector<EventSpan> events;
    bool running = false;
    for (const RecordEvent& entry : entries) {
        if (running)
            events.back().end = entry.time;
        else if (entry.state != 0)
            events.push_back({entry.time, entry.time});
        running = entry.state != 0;
    }
    return events;
}

std::vector<EventSpan> ListEventsOfDay(RecordingSource& source, int channel, QDate day, FrameType type) {
    const FileTime midnight = FileTime::From(day);
    const auto entries = source.Events(channel, midnight, midnight + 24h - 1ms, type);
    return entries ? PairEvents(*entries) : std::vector<EventSpan>();
}

}  // namespace kelvo
