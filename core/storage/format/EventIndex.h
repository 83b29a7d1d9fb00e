#pragma once

#include "core/storage/StorageTypes.h"
#include "core/storage/format/Table.h"

namespace kelvo::VornStorage {

// An event frame and its place.
struct EventIndexField {
    static EventIndexField For(const tagFrame& frame, uint16_t channel, TimeCode minute, uint32_t gopOffset,
                               size_t indexInGop);

    uint16_t channel = 0;
    FileTime time;
    FrameType type{};
    uint16_t state = 0;
    TimeCode minute = 0;  // of the data file
    uint32_t gopOffset = 0;
    uint16_t indexInGop = 0;
};

// Nothing for a frame that is no event.
std::optional<RecordKind> KindOfEvent(FrameType type);

// EventIndex.idx: every event frame of a date. New records wait in a queue and are written in batches.
class EventIndex {
public:
    EventIndex(const DateDirectory& directory, const Clock& clock);

    Table::Condition Check() const { return table_.Check(); }
    // The queued ones too.
    std::vector<EventIndexField> Events() const;

    void Queue(const EventIndexField& event) { queued_.push_back(event); }
    void FlushEvents();
    void Replace(const std::vector<EventIndexField>& events);
    void DeleteThrough(TimeCode last);

private:
    Table table_;
    std::vector<EventIndexField> queued_;
};

}  // namespace kelvo::VornStorage
