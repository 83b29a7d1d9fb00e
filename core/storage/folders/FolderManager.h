#pragma once

#include "core/storage/folders/CDateFolder.h"
#include "core/storage/folders/FolderSpace.h"
#include "core/storage/format/DateSizes.h"
#include "core/storage/format/EventDates.h"

namespace kelvo::VornStorage {

// What a write asks of a folder: room for `size` bytes in the data file of `minute`.
struct WriteNeed {
    uint64_t size = 0;
    SearchUnit minute;
};

// One storage folder: its settings, its space and its dates. Not thread-safe: the store's lock guards it.
class FolderManager {
public:
    // Makes the folder when it is missing and opens every date in it. `taken`: another entry of the
    // list writes to the same folder, so this one must not.
    FolderManager(FolderInfo settings, const StoreOptions& options, bool taken);
    FolderManager(const FolderManager&) = delete;
    // Closes every date, then keeps what `SettleEventDatesAtClose` was given, if it was called.
    ~FolderManager();

    FolderInfo Info() const;
    const QString& Path() const { return settings_.path; }
    bool IsWritable() const { return writable_; }
    bool IsSpaceUnknown() const { return space_.IsUnreadable(); }

    StorageError CheckWrite(int channel, uint64_t size);
    StorageError WriteGOP(int channel, const FramePtr& systemFrame, const VornGOP& gop);
    void FlushDateFolders(std::vector<File>& toSync);

    // These three are for writable folders. The first deletes the empty dates that it passes.
    std::optional<SearchUnit> GetOldestDate();
    // Frees the recycle window that holds `oldest`. Where that window would take all that was recorded
    // before the data file that `need` goes to, or that file, it frees only the minutes before that file,
    // oldest first, until the write fits. False when neither a data file nor a download was deleted.
    bool RecycleOldest(SearchUnit oldest, const WriteNeed& need);
    // Deletes the data files that lie wholly before `cutoff`, and the downloads up to it, oldest first,
    // until about `until`: false while some of them are left.
    bool DeleteDatesBefore(FileTime cutoff, SteadyTime until = SteadyTime::max());
    // The oldest date, and deleting it, downloads and all, without a look at its files: in steps until
    // `until`, false while some of it is left.
    std::optional<DateCode> OldestDate() const;
    bool DeleteOldestDate(SteadyTime until);

    // The dates whose data files have not been counted in this run, and counting one; the counting may
    // run outside the store's lock, as it only reads. Until a date is counted, the size that DateSizes.idx
    // kept of it stands in.
    std::vector<DateCode> UnmeasuredDates() const;
    void SetMeasuredSize(DateCode date, uint64_t size);
    // Keeps the sizes in DateSizes.idx once every date is counted, and every ten minutes after that. Until
    // then what has been counted is kept every few seconds, so that a run that is killed leaves it to the
    // next.
    void SaveSizesIfDue(SteadyTime now);

    // Looks at the newest of the dates from `first` to `last` not looked at yet; false when there was none.
    bool LookAtOneDate(DateCode first, DateCode last);

    // Null when the folder has no such date.
    const CDateFolder* FindDate(DateCode date) const;
    std::vector<const CDateFolder*> Dates() const;
    // The dates that may hold an event begun and not ended: as the folder was found, and since then every
    // date that an event was written to. All dates where a folder does not tell.
    const std::set<DateCode>& UnendedEventDates() const { return unendedEventDates_; }
    // Only `dates` remain, now or once the folder is closed. The second is for a folder whose dates
    // were settled by the first since it was opened; for another it does nothing.
    void SettleEventDates(std::set<DateCode> dates);
    void SettleEventDatesAtClose(std::set<DateCode> dates);
    // The start of the channel's last minute with video, of the dates from `since` on.
    std::optional<FileTime> LastRecordedMinute(int channel, DateCode since) const;
    std::vector<SearchUnit> ListDataFiles(FileTime from, FileTime to) const;
    void GetRecordPeriods(int channel, RecordKind kind, VornResultList& periods) const;
    void GetRecordTimeList(int channel, FileTime from, FileTime to, FrameType type,
                           std::vector<RecordEvent>& events) const;

private:
    void Load();
    void NoteEventDate(DateCode date);
    CDateFolder& OpenDate(DateCode date, CDateFolder::Opening opening);
    CDateFolder* DateForWriting(DateCode date);
    bool DeleteDate(DateCode date, SteadyTime until = SteadyTime::max());
    void ForEachDate(
        FileTime from, FileTime to,
        const std::function<void(DateCode, const CDateFolder&, TimeCode first, TimeCode last)>& visit) const;
    uint64_t CalcRecordDataSize() const;
    std::optional<SearchUnit> NewestDataFileBefore(SearchUnit unit) const;
    void RecountUsed();
    void RefreshSpace();
    // What DateSizes.idx holds, when it is whole and its dates hold no more than the disk does.
    std::optional<std::map<DateCode, uint64_t>> LoadKeptSizes() const;
    void SaveSizes();

    const FolderInfo settings_;
    const StoreOptions& options_;
    const bool writable_;
    FolderSpace space_;
    FolderIdentity identity_;
    std::map<DateCode, CDateFolder> dates_;
    EventDates eventDates_;
    DateSizes dateSizes_;
    std::optional<SteadyTime> sizesSaved_;
    bool allSizesSaved_ = false;
    bool measuredSinceSaved_ = false;
    std::set<DateCode> unendedEventDates_;
    bool eventDatesSettled_ = false;
    bool deletionRefusedTold_ = false;
    bool foreignFilesTold_ = false;
    std::optional<std::set<DateCode>> settledAtClose_;
};

}  // namespace kelvo::VornStorage
