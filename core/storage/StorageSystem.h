#pragma once

#include <condition_variable>
#include <memory>

#include "core/foundation/TVornThread.h"
#include "core/platform/Status.h"
#include "core/storage/CardDownloads.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTypes.h"
#include "core/storage/search/EventFrames.h"

namespace kelvo {
namespace VornStorage {

struct EventIndexField;

// The video store. Any thread may call it; every call can wait for a disk.
class StorageSystem {
public:
    // Both open the newest date, and any that a run left unfinished work in, and repair what needs it,
    // before they return; the other dates are looked at when they are first used.
    // The first keeps its folder list in StorageInfo.ini of `programFolder`, the second in memory only.
    StorageSystem(const StoreOptions& options, const QString& programFolder);
    StorageSystem(const StoreOptions& options, const std::vector<FolderInfo>& folders);
    ~StorageSystem();

    std::vector<FolderInfo> GetDiskInformation() const;
    // The list is in force even when it could not be saved.
    Status SetFolderList(const std::vector<FolderInfo>& folders);
    // kRecycleStepMinutes overwrites the oldest recordings when space is short, 0 never does.
    void SetRecycleStepMinutes(int minutes);
    // Deletes older recordings from now on, beside recording: a date per hold of the lock, oldest first.
    // 0 keeps everything.
    void SetKeepDays(int days);
    int KeepDays() const;
    // Whether such a deletion is under way.
    bool IsPurging() const;

    // A system GOP is only remembered; it is written ahead of the channel's video wherever needed.
    StorageError WriteGOP(int channel, const VornGOP& gop);
    // One step of syncing, closing idle files and writing indexes. The store takes one about every second.
    void RefreshFolders();
    // A whole round of those steps.
    void Flush();

    // Null when no folder has a data file in the range. A search may outlive the store; it then ends.
    std::unique_ptr<SearchResult> OpenSearch(int channel, FileTime start, FileTime stop, Trim trim) const;
    // Sorted by start. Periods of different days or folders are not joined.
    VornResultList GetRecordPeriods(int channel, RecordKind kind) const;
    // The events of one frame type, or of kMotionAndAlarm, in the range's whole minutes; in time order.
    std::vector<RecordEvent> GetRecordTimeList(int channel, FileTime from, FileTime to, FrameType type) const;
    bool HasRecord(int channel, QDate date, int hour = kAnyHour, int minute = kAnyMinute) const;
    // For a start: each motion, alarm or detection that a channel's recording leaves begun, as a crash
    // does, gets an end frame at the channel's last recorded frame. Reads only the event indexes of the
    // dates that the folders name for it (see EventDates.h).
    void EndUnfinishedEvents();
    // What a decoder needs for the picture at `time`; nothing when none is recorded within a second.
    std::optional<EventFrames> FindEventFrames(int channel, FileTime time) const;

    // The storage folder for a download of `size` bytes, chosen as for recording.
    StorageError ChooseFolderForChannel(int channel, uint64_t size, QString& path);
    enum class PathKind { Folder, File };
    // The first storage folder's path joined with `relativePath` that exists; empty when none does.
    QString FindExistingPath(const QString& relativePath, PathKind kind) const;
    void ListSDFiles(int channel, SDListing& listing) const;

private:
    struct Shared;

    // Looks at every date of the range, a date at a time under the lock, so that recording goes on in
    // between; a call under the lock then finds them looked at.
    void LookAtDates(DateCode first = 0, DateCode last = UINT32_MAX) const;
    // Counts the space that the days not looked at yet take, where the start took it from DateSizes.idx
    // too: a little each round of the monitor, and outside the lock, so that no write waits for it.
    void MeasureDates(std::stop_token stop);
    // False when no writable folder took the end. `eventDate`: where the event's record lies.
    bool EndEvent(const EventIndexField& begun, DateCode eventDate, uint8_t detail);
    void PurgeIfDue(FileTime frameTime);
    // Has the purger delete what lies more than the days to keep before `now`.
    void RequestPurge(FileTime now);
    void Purge(std::stop_token stop);

    const std::shared_ptr<Shared> shared_;
    std::optional<QString> programFolder_;
    // Under the shared lock:
    std::map<int, FramePtr> systemFrames_;
    int keepDays_ = 0;
    FileTime lastPurgeTime_;
    std::optional<FileTime> purgeCutoff_;  // while a purge is under way
    std::condition_variable_any purgeRequested_;

    TVornThread monitor_;
    TVornThread purger_;
};

}  // namespace VornStorage

using VornStorage::StorageSystem;

}  // namespace kelvo
