#pragma once

#include <functional>

#include "core/platform/Clock.h"
#include "core/storage/format/File.h"
#include "core/storage/format/Names.h"

namespace kelvo::VornStorage {

// An index file: a header, records of one size whose first byte is 0 once they are deleted, an end mark.
// It holds no handle between calls, as a store has a thousand of them. Changes that may not or cannot
// reach the disk live in memory; a file that missed one is deleted, so that the next start rebuilds it.
class Table {
public:
    struct Layout {
        const char* name;
        uint16_t id;
        uint16_t recordSize;
        // Replaced by a whole new file that takes its place, as one that is rewritten often, so that a run
        // killed while it writes leaves the old one.
        bool writtenAside = false;
    };
    enum class Condition { Missing, CutShort, Intact };

    Table(const DateDirectory& directory, Layout layout, const Clock& clock);

    Condition Check() const;
    // The reader stands behind the record's live flag.
    void ForEachLiveRecord(const std::function<void(ByteReader&)>& visit) const;

    void Replace(const QByteArray& records);
    void Append(const QByteArray& records);
    void ClearRecordFlags(const std::function<bool(ByteReader&)>& isDeleted);

private:
    File Open(File::Mode mode) const;
    QByteArray Records() const;
    void KeepInMemory(QByteArray records);

    const DateDirectory& directory_;
    const Layout layout_;
    const Clock& clock_;
    std::optional<QByteArray> inMemory_;
};

constexpr uint8_t kLiveRecord = 1;

}  // namespace kelvo::VornStorage
