#pragma once

#include <vector>

#include "core/storage/format/Names.h"

namespace kelvo::VornStorage {

// StorageMonitor.log: the operations of a date folder that have begun and not ended. What an
// interrupted run left stays in it until it is removed, so a second crash during the repair is harmless.
class CStorageMon {
public:
    enum class Kind : int32_t { Recycle = 0, FileIndex = 1, EventIndex = 2, VideoIndex = 3, DataFile = 4 };
    enum class State : int32_t { Creating = 0, Writing = 1, Recycling = 2, Closing = 4 };

    struct MonitorInfo {
        Kind kind;
        State state;
        int32_t number = -1;  // a time code, where the operation has one

        bool operator==(const MonitorInfo&) const = default;
    };

    explicit CStorageMon(const DateDirectory& directory);
    // Deletes the file, unless an operation is unfinished.
    ~CStorageMon();

    const std::vector<MonitorInfo>& Entries() const { return entries_; }
    bool Holds(const MonitorInfo& entry) const;

    // Each is on disk when it returns. Recording goes on when the journal cannot be written.
    void AddEntry(const MonitorInfo& entry);
    void RemoveEntry(const MonitorInfo& entry);
    void Clear();

private:
    void Save() const;

    const DateDirectory& directory_;
    std::vector<MonitorInfo> entries_;
};

// Keeps an entry in the journal until the end of the block.
class [[nodiscard]] CAutoMon {
public:
    CAutoMon(CStorageMon& journal, CStorageMon::MonitorInfo entry) : journal_(journal), entry_(entry) {
        journal_.AddEntry(entry_);
    }
    CAutoMon(const CAutoMon&) = delete;
    ~CAutoMon() { journal_.RemoveEntry(entry_); }

private:
    CStorageMon& journal_;
    const CStorageMon::MonitorInfo entry_;
};

}  // namespace kelvo::VornStorage
