#pragma once

#include <map>

#include "core/storage/format/CStorageMon.h"
#include "core/storage/format/FileIndex.h"
#include "core/storage/format/VideoIndex.h"

namespace kelvo::VornStorage {

// What the data files of a date folder take, found as DateFiles finds them.
uint64_t MeasureDataFiles(const QString& dateFolder);
// The data files of a date folder, oldest first, without a look at its indexes, until `until`; true once
// none is left. For a folder that nobody reads.
bool DeleteDataFiles(const DateDirectory& directory, const Clock& clock, SteadyTime until);

// The files of one date folder, shared by its recovery and its daily work.
struct DateFiles {
    // Lists the data files; checks nothing.
    DateFiles(DateDirectory where, DateCode date, const StoreOptions& options);
    DateFiles(const DateFiles&) = delete;

    std::set<TimeCode> Minutes() const;
    // Size 0 and nothing differ: the first is an empty file, the second none.
    void SetSize(TimeCode minute, std::optional<uint64_t> size);
    // Deletes the data files up to and with `last`, oldest first, then their traces in the indexes. Stops
    // after the file during which `until` came: false while some of them are left.
    bool DeleteThrough(TimeCode last, SteadyTime until = SteadyTime::max());

    DateDirectory directory;
    const Clock& clock;
    CStorageMon journal;
    FileIndex fileIndex;
    EventIndex eventIndex;
    VideoIndex videoIndex;
    std::map<TimeCode, uint64_t> sizes;  // of the data files
    uint64_t totalSize = 0;
};

}  // namespace kelvo::VornStorage
