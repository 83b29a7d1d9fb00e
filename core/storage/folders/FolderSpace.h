#pragma once

#include <functional>
#include <optional>

#include "core/storage/StorageError.h"

namespace kelvo::VornStorage {

// The space figures of a storage folder. The disk is asked only when they no longer suffice.
class FolderSpace {
public:
    // Nothing when the disk does not answer.
    using ReadFreeBytes = std::function<std::optional<uint64_t>()>;

    // A limit of 0 is none.
    FolderSpace(uint64_t limit, ReadFreeBytes readFreeBytes);

    // None, DiskFull or LimitReached. A disk whose free space cannot be read counts as full.
    StorageError CheckSpace(uint64_t size);
    // After a write or a deletion: what was added is taken from the free bytes, what was deleted added.
    // `found` of the change is what was on the disk all along, only not counted yet: it takes nothing.
    void SetUsed(uint64_t used, int64_t found = 0);
    // While some of the used bytes are not counted yet: at most `bytes` are used, which the reserve
    // takes as used, so that it is too large rather than too small. 0 once all are counted.
    void SetUsedAtMost(uint64_t bytes);
    // Asks the disk and works out the reserve anew.
    bool Refresh();

    uint64_t Free() const { return free_; }
    uint64_t Used() const { return used_; }
    uint64_t Reserve() const { return reserve_; }
    // The disk did not answer when last asked.
    bool IsUnreadable() const { return unreadable_; }

private:
    void ComputeReserve();

    const uint64_t limit_;
    const ReadFreeBytes readFreeBytes_;
    uint64_t free_ = 0;
    uint64_t used_ = 0;
    uint64_t reserve_ = 0;
    uint64_t usedAtMost_ = 0;
    bool unreadable_ = false;
};

}  // namespace kelvo::VornStorage
