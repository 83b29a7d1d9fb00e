#pragma once

#include "core/storage/StorageError.h"
#include "core/storage/StorageTypes.h"
#include "core/storage/VornGOP.h"
#include "core/storage/format/DataFileIndex.h"
#include "core/storage/format/EventIndex.h"

namespace kelvo::VornStorage {

// The data file of one minute: the GOP blocks of all channels, then an index once it is closed.
// Opening rebuilds a missing or damaged index, on disk only where the directory is writable.
class CVideoDataFile {
public:
    enum class IfMissing { Fail, Create };

    CVideoDataFile(const DateDirectory& directory, TimeCode minute, const StoreOptions& options,
                   IfMissing ifMissing = IfMissing::Fail);
    ~CVideoDataFile();

    bool IsOpen() const { return bool(file_); }
    bool IsDeleted() const { return file_.IsDeleted(); }
    File DuplicateHandle() const { return file_.Duplicate(); }

    // A GOP that cannot be written whole leaves nothing behind.
    StorageError WriteGOP(uint16_t channel, const VornGOP& gop);
    // Writes the index and waits until the disk has everything.
    bool Commit();
    // Forgets the index and takes it from the blocks.
    void Repair();

    const DataFileIndex& Index() const { return index_; }
    std::vector<GOPIndexField> GetChannelIndex(uint16_t channel) const;
    // With the index, even when that is not written yet.
    uint64_t Size() const { return index_.offset + index_.EncodedSize(); }
    std::vector<EventIndexField> CollectEvents() const;

private:
    bool HasRoomFor(uint16_t channel, const VornGOP& gop) const;
    bool WriteIndex();

    const DateDirectory& directory_;
    const TimeCode minute_;
    const StoreOptions& options_;
    File file_;
    DataFileIndex index_;
    bool indexOnDisk_ = true;
    std::map<uint16_t, uint32_t> lastBlockOfChannel_;  // of those written since the file was opened
};

}  // namespace kelvo::VornStorage
