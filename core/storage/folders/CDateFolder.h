#pragma once

#include "core/storage/folders/DateFiles.h"
#include "core/storage/format/CVideoDataFile.h"

namespace kelvo::VornStorage {

// One day of one storage folder. Not thread-safe: the store's lock guards it.
class CDateFolder {
public:
    // `Now` checks and repairs the folder at once. `WhenUsed` leaves its files unlooked at until a call
    // needs them, so that an old day costs nothing at a start: it is then checked and repaired first.
    enum class Opening { Now, WhenUsed };

    CDateFolder(DateDirectory directory, DateCode date, const StoreOptions& options,
                Opening opening = Opening::Now);
    ~CDateFolder();

    // `systemFrame` goes ahead of the GOP wherever the channel's part of a data file begins.
    StorageError WriteGOP(uint16_t channel, const FramePtr& systemFrame, const VornGOP& gop);
    // One step of the upkeep. Adds the files that the caller is to sync, once it has let go of its lock.
    void Flush(std::vector<File>& toSync);
    static int UpkeepStepCount();
    // Deletes the data files up to the end of the recycle window that holds `time`.
    void RecycleMinutes(TimeCode time);
    // Stops after the file during which `until` came: false while some of them are left.
    bool DeleteThrough(TimeCode last, SteadyTime until = SteadyTime::max());
    // Deletes the store's own files, and the folder when nothing else is in it, in steps, its oldest files
    // first: false when `until` came before the last. A day not looked at is not looked at for it, and its
    // folder is listed once, at the first step. Nothing may follow but another step.
    bool Delete(SteadyTime until = SteadyTime::max());
    // For a folder that is no longer the one at its path: from now on nothing is written.
    void Abandon();
    bool IsLookedAt() const { return bool(files_); }
    void LookAt() const { Files(); }

    bool IsEmpty() const { return Files().sizes.empty(); }
    // The bytes of the data files. Of a day not looked at, what was measured or kept of it, if anything.
    uint64_t DataSize() const { return files_ ? files_->totalSize : measuredSize_.value_or(0); }
    std::optional<uint64_t> KnownSize() const { return files_ ? files_->totalSize : measuredSize_; }
    // Counted in this run; a size kept from an earlier one is not yet.
    bool IsMeasured() const { return files_ || (measuredSize_ && !sizeIsKept_); }
    // For a day not looked at: `size` is what its data files take.
    void SetMeasuredSize(uint64_t size);
    // For a day not looked at: `size` is what its data files took when they were last counted.
    void SetKeptSize(uint64_t size);
    // The bytes that DataSize has gained, since the last call, by being measured or looked at: they
    // were on the disk all along.
    int64_t TakeFoundSize() { return std::exchange(foundSize_, 0); }
    size_t CountDataFiles() const { return Files().sizes.size(); }
    std::optional<TimeCode> GetOldestTime() const;
    std::vector<TimeCode> ListDataFiles(TimeCode first, TimeCode last) const;
    std::vector<GOPIndexField> GetChannelIndex(TimeCode minute, uint16_t channel) const;
    const VideoIndex& Minutes() const { return Files().videoIndex; }
    std::vector<EventIndexField> Events() const { return Files().eventIndex.Events(); }
    // The frame that the record points at; null when there is no such event frame there.
    FramePtr ReadEventFrame(const EventIndexField& event) const;
    // Adds the events of the data files from `first` to `last`.
    void SearchEvents(int channel, TimeCode first, TimeCode last, FrameType type,
                      std::vector<RecordEvent>& events) const;

private:
    struct OpenFile {
        std::unique_ptr<CVideoDataFile> file;
        SteadyTime lastWrite;
        bool synced = true;
    };

    // Looks at the files, checking and repairing them, when that was left for later.
    DateFiles& Files() const;
    OpenFile* OpenForWriting(TimeCode minute);
    StorageError WriteSystemFrame(CVideoDataFile& file, uint16_t channel, const FramePtr& systemFrame,
                                  FileTime time);
    void IndexGOP(uint16_t channel, const VornGOP& gop, TimeCode minute, uint32_t offset);
    void Close(TimeCode minute);
    void CloseWhere(const std::function<bool(TimeCode minute, const OpenFile& open)>& condition);

    DateDirectory directory_;
    const DateCode date_;
    const StoreOptions& options_;
    mutable std::unique_ptr<DateFiles> files_;
    std::optional<DataFileDeletion> deletion_;  // of a day not looked at, once begun
    std::optional<uint64_t> measuredSize_;
    bool sizeIsKept_ = false;
    mutable int64_t foundSize_ = 0;
    std::map<TimeCode, OpenFile> openFiles_;
    std::optional<TimeCode> currentMinute_;
    std::map<uint16_t, FramePtr> writtenSystemFrames_;  // since the current minute last changed
    int flushStep_ = 0;
};

}  // namespace kelvo::VornStorage
