#include "core/storage/StorageSystem.h"

#include <QDir>
#include <condition_variable>
#include <thread>

#include "core/storage/StorageInfoFile.h"
#include "core/storage/folders/FolderList.h"

namespace kelvo::VornStorage {
namespace {

constexpr auto kRefreshInterval = 950ms;
// Of each round of the monitor, for counting the space of the days not looked at yet.
constexpr auto kMeasureTime = 100ms;
constexpr auto kPurgeInterval = 300s;
// The purge lets go of the lock after at most a date, and after about this: a write waits no longer for it.
constexpr auto kLongestPurgeStep = 50ms;
constexpr int kMaxKeepDays = 100'000;
// How far a search for one picture looks back for its key frame.
constexpr auto kLongestGop = 10min;

// False when the wait was ended by `stop`.
bool Sleep(std::stop_token stop, std::chrono::milliseconds time) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    return !std::condition_variable_any().wait_for(lock, stop, time, [&] { return stop.stop_requested(); });
}

// A mutex that one who takes it again and again can leave to those waiting for it, which a plain one
// does not do: its owner takes it again before a waiter has woken.
class CourteousMutex {
public:
    void lock() {
        ++waiting_;
        mutex_.lock();
        --waiting_;
    }
    void unlock() { mutex_.unlock(); }
    // Not holding it: returns once those who were waiting for it have had it.
    void LetWaitersGo() const {
        while (waiting_ > 0)
            std::this_thread::sleep_for(50us);
    }

private:
    std::mutex mutex_;
    std::atomic<int> waiting_ = 0;
};

}  // namespace

// What searches share with the store.
struct StorageSystem::Shared : IndexSource {
    explicit Shared(const StoreOptions& options) : options(options) {}

    std::vector<GOPIndexField> FindDataFile(const QString& path, SearchUnit unit, uint16_t channel) override {
        const std::lock_guard lock(mutex);
        // Of a folder that is listed twice, the entry that writes knows best.
        const FolderManager* owner = nullptr;
        for (const FolderManager& folder : folders) {
            if (folder.Path() == path && (!owner || folder.IsWritable()))
                owner = &folder;
        }
        const CDateFolder* date = owner ? owner->FindDate(unit.date) : nullptr;
        return date ? date->GetChannelIndex(unit.time, channel) : std::vector<GOPIndexField>();
    }

    void NoteEvents(int channel, const VornGOP& gop, const FolderManager& folder) {
        const SearchUnit minute = FileTimeToCodes(gop.front()->time);
        for (size_t i = 0; i < gop.size(); ++i) {
            if (gop[i]->IsEvent())
                NoteEvent(EventIndexField::For(*gop[i], uint16_t(channel), minute.time, 0, i), folder.Path(),
                          minute.date);
        }
    }

    void NoteEvent(const EventIndexField& event, const QString& folder, DateCode date) {
        const auto [last, isFirst] = lastEvents.try_emplace({event.channel, event.type}, event, folder, date);
        if (!isFirst && event.time >= last->second.event.time)
            last->second = {event, folder, date};
    }

    // Those of the folder that hold the last event of a channel and frame type, when it has begun.
    std::set<DateCode> BegunEventDates(const FolderManager& folder) const {
        std::set<DateCode> dates;
        for (const auto& [key, last] : lastEvents) {
            if (last.event.state != 0 && last.folder == folder.Path())
                dates.insert(last.date);
        }
        return dates;
    }

    CourteousMutex mutex;
    StoreOptions options;
    FolderList folders{options};

    // The newest event of each channel and frame type that this store has seen, and where it lies.
    struct LastEvent {
        EventIndexField event;
        QString folder;
        DateCode date = 0;
    };
    std::map<std::pair<uint16_t, FrameType>, LastEvent> lastEvents;
};

StorageSystem::StorageSystem(const StoreOptions& options, const QString& programFolder)
    : StorageSystem(options, LoadFolders(programFolder, options.channelCount)) {
    if (!options.readOnly)
        programFolder_ = programFolder;
}

StorageSystem::StorageSystem(const StoreOptions& options, const std::vector<FolderInfo>& folders)
    : shared_(std::make_shared<Shared>(options)) {
    shared_->folders.Assign(folders);
    if (options.readOnly)
        return;
    monitor_ = TVornThread("StorageSystem", [this](std::stop_token stop) {
        while (Sleep(stop, kRefreshInterval)) {
            RefreshFolders();
            MeasureDates(stop);
        }
    });
    purger_ = TVornThread("StoragePurge", [this](std::stop_token stop) { Purge(stop); });
}

StorageSystem::~StorageSystem() {
    // A purge ends after the date that it is deleting.
    for (TVornThread* thread : {&purger_, &monitor_}) {
        thread->request_stop();
        if (thread->joinable())
            thread->join();
    }
    const std::lock_guard lock(shared_->mutex);
    for (FolderManager& folder : shared_->folders)
        folder.SettleEventDatesAtClose(shared_->BegunEventDates(folder));
    shared_->folders.Assign({});
}

std::vector<FolderInfo> StorageSystem::GetDiskInformation() const {
    const std::lock_guard lock(shared_->mutex);
    std::vector<FolderInfo> folders;
    std::ranges::transform(shared_->folders, std::back_inserter(folders), &FolderManager::Info);
    return folders;
}

Status StorageSystem::SetFolderList(const std::vector<FolderInfo>& folders) {
    const std::lock_guard lock(shared_->mutex);
    shared_->folders.Assign(folders);
    return programFolder_ ? SaveFolders(*programFolder_, folders) : Status::Ok();
}

void StorageSystem::SetRecycleStepMinutes(int minutes) {
    const std::lock_guard lock(shared_->mutex);
    shared_->options.recycleStepMinutes = std::clamp(minutes, 0, kMinutesPerDay);
}

void StorageSystem::SetKeepDays(int days) {
    const std::lock_guard lock(shared_->mutex);
    keepDays_ = std::clamp(days, 0, kMaxKeepDays);
    purgeCutoff_.reset();
    if (keepDays_ > 0)
        RequestPurge(shared_->options.clock->Now());
}

int StorageSystem::KeepDays() const {
    const std::lock_guard lock(shared_->mutex);
    return keepDays_;
}

bool StorageSystem::IsPurging() const {
    const std::lock_guard lock(shared_->mutex);
    return purgeCutoff_.has_value();
}

void StorageSystem::PurgeIfDue(FileTime frameTime) {
    // One wrong time, the camera's or the computer's, must not age the whole store.
    const FileTime now = std::min(frameTime, shared_->options.clock->Now());
    if (keepDays_ > 0 && now - lastPurgeTime_ >= kPurgeInterval)
        RequestPurge(now);
}

void StorageSystem::RequestPurge(FileTime now) {
    if (shared_->options.readOnly)
        return;
    lastPurgeTime_ = now;
    purgeCutoff_ = now - std::chrono::days(keepDays_);
    purgeRequested_.notify_one();
}

void StorageSystem::Purge(std::stop_token stop) {
    std::unique_lock lock(shared_->mutex);
    while (purgeRequested_.wait(lock, stop, [this] { return purgeCutoff_.has_value(); }) &&
           !stop.stop_requested()) {
        if (!shared_->folders.DeleteOldestDateBefore(*purgeCutoff_,
                                                     shared_->options.clock->Steady() + kLongestPurgeStep))
            purgeCutoff_.reset();
        // A write that waits goes first; a stop ends the purge here.
        lock.unlock();
        shared_->mutex.LetWaitersGo();
        lock.lock();
    }
}

StorageError StorageSystem::WriteGOP(int channel, const VornGOP& gop) {
    if (gop.empty())
        return StorageError::EmptyGop;
    const std::lock_guard lock(shared_->mutex);
    PurgeIfDue(gop.front()->time);
    FramePtr& systemFrame = systemFrames_[channel];
    if (IsSystemGOP(gop)) {
        systemFrame = gop.front();
        return StorageError::None;
    }
    const WriteNeed need{BodySize(gop), FileTimeToCodes(gop.front()->time)};
    const FolderManager* taker = nullptr;
    const StorageError error = shared_->folders.Place(channel, need, [&](FolderManager& folder) {
        const StorageError result = folder.WriteGOP(channel, systemFrame, gop);
        if (result == StorageError::None)
            taker = &folder;
        return result;
    });
    if (taker)
        shared_->NoteEvents(channel, gop, *taker);
    return error;
}

void StorageSystem::RefreshFolders() {
    std::vector<File> toSync;
    {
        const std::lock_guard lock(shared_->mutex);
        for (FolderManager& folder : shared_->folders)
            folder.FlushDateFolders(toSync);
    }
    for (File& file : toSync)
        file.Sync();
}

void StorageSystem::MeasureDates(std::stop_token stop) {
    std::vector<std::pair<QString, DateCode>> dates;
    {
        const std::lock_guard lock(shared_->mutex);
        for (FolderManager& folder : shared_->folders) {
            folder.SaveSizesIfDue(shared_->options.clock->Steady());
            for (const DateCode date : folder.UnmeasuredDates())
                dates.emplace_back(folder.Path(), date);
        }
    }
    const SteadyTime until = shared_->options.clock->Steady() + kMeasureTime;
    for (const auto& [path, date] : dates) {
        if (stop.stop_requested() || shared_->options.clock->Steady() > until)
            return;
        const uint64_t size = MeasureDataFiles(DateFolderPath(path, date));
        const std::lock_guard lock(shared_->mutex);
        for (FolderManager& folder : shared_->folders) {
            if (folder.Path() == path)
                folder.SetMeasuredSize(date, size);
        }
    }
}

void StorageSystem::Flush() {
    for (int step = 0; step < CDateFolder::UpkeepStepCount(); ++step)
        RefreshFolders();
}

std::unique_ptr<SearchResult> StorageSystem::OpenSearch(int channel, FileTime start, FileTime stop,
                                                        Trim trim) const {
    if (!std::in_range<uint16_t>(channel))
        return nullptr;
    LookAtDates(FileTimeToCodes(start).date, FileTimeToCodes(stop).date);
    GopCursor::Files files;
    {
        const std::lock_guard lock(shared_->mutex);
        for (const FolderManager& folder : shared_->folders) {
            for (const SearchUnit unit : folder.ListDataFiles(start, stop))
                files[unit] << folder.Path();
        }
    }
    if (files.empty())
        return nullptr;
    const auto range = trim == Trim::ToRange ? std::optional(GopCursor::Range{start, stop}) : std::nullopt;
    return std::make_unique<SearchResult>(shared_, uint16_t(channel), std::move(files), range);
}

void StorageSystem::LookAtDates(DateCode first, DateCode last) const {
    for (bool lookedAt = true; lookedAt; shared_->mutex.LetWaitersGo()) {
        const std::lock_guard lock(shared_->mutex);
        lookedAt = std::ranges::any_of(
            shared_->folders, [&](FolderManager& folder) { return folder.LookAtOneDate(first, last); });
    }
}

VornResultList StorageSystem::GetRecordPeriods(int channel, RecordKind kind) const {
    LookAtDates();
    const std::lock_guard lock(shared_->mutex);
    VornResultList periods;
    for (const FolderManager& folder : shared_->folders)
        folder.GetRecordPeriods(channel, kind, periods);
    std::ranges::stable_sort(periods, {}, &RecordPeriod::start);
    return periods;
}

std::vector<RecordEvent> StorageSystem::GetRecordTimeList(int channel, FileTime from, FileTime to,
                                                          FrameType type) const {
    LookAtDates(FileTimeToCodes(from).date, FileTimeToCodes(to).date);
    const std::lock_guard lock(shared_->mutex);
    std::vector<RecordEvent> events;
    for (const FolderManager& folder : shared_->folders)
        folder.GetRecordTimeList(channel, from, to, type, events);
    std::ranges::stable_sort(events, {}, &RecordEvent::time);
    return events;
}

void StorageSystem::EndUnfinishedEvents() {
    // The begun ones and their dates, with the detail of a detection, which its end repeats.
    std::vector<std::tuple<EventIndexField, DateCode, uint8_t>> begun;
    {
        const std::lock_guard lock(shared_->mutex);
        for (FolderManager& folder : shared_->folders) {
            // What could not be written to cannot be ended either.
            if (!folder.IsWritable())
                continue;
            for (const DateCode date : folder.UnendedEventDates()) {
                if (const CDateFolder* dateFolder = folder.FindDate(date)) {
                    for (const EventIndexField& event : dateFolder->Events()) {
                        if (KindOfEvent(event.type))
                            shared_->NoteEvent(event, folder.Path(), date);
                    }
                }
            }
        }
        for (const auto& [key, last] : shared_->lastEvents) {
            if (last.event.state == 0)
                continue;
            uint8_t detail = 0;
            for (const FolderManager& folder : shared_->folders) {
                const CDateFolder* date = folder.Path() == last.folder ? folder.FindDate(last.date) : nullptr;
                if (const FramePtr frame = date ? date->ReadEventFrame(last.event) : nullptr)
                    detail = DataByte(*frame, 1);
            }
            begun.emplace_back(last.event, last.date, detail);
        }
    }

    bool ended = false;
    for (const auto& [event, date, detail] : begun)
        ended = EndEvent(event, date, detail) || ended;
    // The ends are on the disk before the dates stop being named.
    if (ended)
        Flush();
    const std::lock_guard lock(shared_->mutex);
    for (FolderManager& folder : shared_->folders)
        folder.SettleEventDates(shared_->BegunEventDates(folder));
}

bool StorageSystem::EndEvent(const EventIndexField& begun, DateCode eventDate, uint8_t detail) {
    std::optional<FileTime> lastMinute;
    {
        const std::lock_guard lock(shared_->mutex);
        // The event's own minute has video of the channel, so no older date needs a look, in any folder.
        for (const FolderManager& folder : shared_->folders) {
            if (const std::optional<FileTime> minute = folder.LastRecordedMinute(begun.channel, eventDate))
                lastMinute = std::max(lastMinute.value_or(*minute), *minute);
        }
    }
    if (!lastMinute)
        return false;
    // Only the channel's last recorded minute is read, however long ago the event began.
    const FileTime until = FileTime::From(QDate(9999, 12, 31));
    const std::unique_ptr<SearchResult> search =
        OpenSearch(begun.channel, std::max(begun.time, *lastMinute), until, Trim::No);
    FramePtr frame = search ? search->ReadPrevKeyFrame() : nullptr;
    if (!frame)
        return false;
    FileTime last = std::max(frame->time, begun.time);
    while ((frame = search->ReadNextFrame()))
        last = std::max(last, frame->time);
    // A group of pictures is filed in the minute in which it begins, and the last may run into the next
    // minute, which is not recorded: the end is written in the last recorded minute, at its last instant.
    last = std::max(std::min(last, lastMinute->Floor(1min) + 1min - 1ms), begun.time);
    const FramePtr systemFrame = search->GetSystemFrame();
    if (!systemFrame)
        return false;

    // A frame of its own in the data file of that last frame, so that a repair or a rebuilt index finds it.
    const uint8_t off[] = {0, detail};
    const VornGOP end{FrameFactor::CreateFrame(begun.type, last,
                                               std::span(off, begun.type == FrameType::Detection ? 2 : 1))};
    const SearchUnit unit = FileTimeToCodes(last);
    const int minuteOfDay = MinuteOfDay(unit.time);
    const std::lock_guard lock(shared_->mutex);
    for (FolderManager& folder : shared_->folders) {
        const CDateFolder* date = folder.FindDate(unit.date);
        if (folder.IsWritable() && date &&
            date->Minutes().HasRecord(begun.channel, minuteOfDay / 60, minuteOfDay % 60) &&
            folder.WriteGOP(begun.channel, systemFrame, end) == StorageError::None) {
            shared_->NoteEvents(begun.channel, end, folder);
            return true;
        }
    }
    return false;
}

bool StorageSystem::HasRecord(int channel, QDate date, int hour, int minute) const {
    const std::lock_guard lock(shared_->mutex);
    return std::ranges::any_of(shared_->folders, [&](const FolderManager& folder) {
        const CDateFolder* dateFolder = folder.FindDate(ToDateCode(date));
        return dateFolder && dateFolder->Minutes().HasRecord(channel, hour, minute);
    });
}

std::optional<EventFrames> StorageSystem::FindEventFrames(int channel, FileTime time) const {
    const auto search = OpenSearch(channel, time - kLongestGop, time + kEventTolerance, Trim::ToRange);
    return search ? ReadEventFrames(*search, time) : std::nullopt;
}

StorageError StorageSystem::ChooseFolderForChannel(int channel, uint64_t size, QString& path) {
    const std::lock_guard lock(shared_->mutex);
    path.clear();
    const WriteNeed need{size, FileTimeToCodes(shared_->options.clock->Now())};
    return shared_->folders.Place(channel, need, [&](FolderManager& folder) {
        const StorageError error = folder.CheckWrite(channel, size);
        if (error == StorageError::None)
            path = folder.Path();
        return error;
    });
}

QString StorageSystem::FindExistingPath(const QString& relativePath, PathKind kind) const {
    const std::lock_guard lock(shared_->mutex);
    for (const FolderManager& folder : shared_->folders) {
        const QFileInfo item(QDir::cleanPath(folder.Path() + '/' + relativePath));
        if (kind == PathKind::File ? item.isFile() : item.isDir())
            return item.filePath();
    }
    return {};
}

void StorageSystem::ListSDFiles(int channel, SDListing& listing) const {
    const std::lock_guard lock(shared_->mutex);
    for (const FolderManager& folder : shared_->folders)
        ScanSDFolders(folder.Path(), channel, listing);
}

}  // namespace kelvo::VornStorage
