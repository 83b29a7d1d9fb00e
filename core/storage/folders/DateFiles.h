#pragma once

#include <map>

#include "core/storage/format/CStorageMon.h"
#include "core/storage/format/FileIndex.h"
#include "core/storage/format/VideoIndex.h"

namespace kelvo::VornStorage {

// What the data files of a date folder take, found as DateFiles finds them.
uint64_t MeasureDataFiles(const QString& dateFolder);
// Whether `name`, in a date folder, is one of the store's own: a data file, an index, the journal or the
// downloads' folder.
bool IsStoreEntry(const QString& name);
// What a date folder holds: whether any of the store's entries, and the first entry that is not, if any.
struct Leftovers {
    bool storeFiles = false;
    std::optional<QString> foreign;
};
Leftovers FindLeftovers(const QString& dateFolder);

// The data files of a date folder that nobody reads, listed once and deleted oldest first in steps,
// without a look at its indexes.
class DataFileDeletion {
public:
    explicit DataFileDeletion(DateDirectory directory);
    // Deletes them until `until`: true once none is left.
    bool Continue(const Clock& clock, SteadyTime until);

private:
    DateDirectory directory_;
    std::vector<TimeCode> minutes_;  // newest first
};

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
