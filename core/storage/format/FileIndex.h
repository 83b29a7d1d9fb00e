#pragma once

#include <set>

#include "core/storage/format/Table.h"

namespace kelvo::VornStorage {

// FileIndex.idx: the data files of a date. A file has one record for each time it was opened for writing.
class FileIndex {
public:
    FileIndex(const DateDirectory& directory, const Clock& clock);

    bool IsIntact() const { return table_.Check() == Table::Condition::Intact; }
    std::set<TimeCode> Minutes() const;

    void Replace(const std::set<TimeCode>& minutes);
    void Append(TimeCode minute);
    void DeleteThrough(TimeCode last);

private:
    Table table_;
};

}  // namespace kelvo::VornStorage
