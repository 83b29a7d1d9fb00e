#pragma once

#include <map>

#include "core/storage/format/Table.h"

namespace kelvo::VornStorage {

// DateSizes.idx of a storage folder: the bytes that the data files of each date took when they were last
// counted, so that a start knows the space of the older dates without counting them first.
class DateSizes {
public:
    // The size of a date that was there when the file was kept, but not counted yet.
    static constexpr uint64_t kNotCounted = UINT64_MAX;

    DateSizes(const QString& storageFolder, bool writable, const Clock& clock);
    DateSizes(const DateSizes&) = delete;

    // Nothing when the file is missing or damaged.
    std::optional<std::map<DateCode, uint64_t>> Load() const;
    void Save(const std::map<DateCode, uint64_t>& sizes);

private:
    const DateDirectory directory_;
    Table table_;
};

}  // namespace kelvo::VornStorage
