#pragma once

#include <set>

#include "core/storage/format/Table.h"

namespace kelvo::VornStorage {

// EventDates.idx of a storage folder: the dates that may hold an event begun and not ended. While the
// recorder runs it names every date that an event went to since the start; a stop leaves only those whose
// last event of a channel and kind is a beginning. So a start reads the event indexes of those dates alone.
class EventDates {
public:
    EventDates(const QString& storageFolder, bool writable, const Clock& clock);
    EventDates(const EventDates&) = delete;

    // Nothing when the file is missing or damaged: then any date may.
    std::optional<std::set<DateCode>> Load() const;
    // On disk when it returns; a file that could not be written is gone.
    void Save(const std::set<DateCode>& dates);

private:
    const DateDirectory directory_;
    Table table_;
};

}  // namespace kelvo::VornStorage
