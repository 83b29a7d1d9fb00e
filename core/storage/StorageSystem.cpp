#include "core/storage/StorageSystem.h"

#include <QDir>
#include <condition_variable>

#include "core/storage/StorageInfoFile.h"
#include "core/storage/folders/FolderList.h"

namespace kelvo::VornStorage {
namespace {

constexpr auto kRefreshInterval = 950ms;
// Of each round of the monitor, for counting the space of the days not looked at yet.
constexpr auto kMeasureTime = 100ms;
constexpr auto kPurgeInterval = 300s;
constexpr int kMaxKeepDays = 100'000;
// How far a search for one picture looks back for its key frame.
constexpr auto kLongestGop = 10min;

// False when the wait was ended by `stop`.
bool Sleep(std::stop_token stop, std::chrono::milliseconds time) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    return !std::condition_variable_any().wait_for(lock, stop, time, [&] { return stop.stop_requested(); });
}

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

    std::mutex mutex;
    StoreOptions options;
    FolderList folders{options};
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
}

StorageSystem::~StorageSystem() {
    const std::lock_guard lock(shared_->mutex);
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
    if (keepDays_ > 0)
        Purge(shared_->options.clock->Now());
}

int StorageSystem::KeepDays() const {
    const std::lock_guard lock(shared_->mutex);
    return keepDays_;
}

void StorageSystem::PurgeIfDue(FileTime frameTime) {
    // One wrong time, the camera's or the computer's, must not age the whole store.
    const FileTime now = std::min(frameTime, shared_->options.clock->Now());
    if (keepDays_ > 0 && now - lastPurgeTime_ >= kPurgeInterval)
        Purge(now);
}

void StorageSystem::Purge(FileTime now) {
    lastPurgeTime_ = now;
    shared_->folders.DeleteDatesBefore(now - std::chrono::days(keepDays_));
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
    return shared_->folders.Place(
        channel, need, [&](FolderManager& folder) { return folder.WriteGOP(channel, systemFrame, gop); });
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
        for (const FolderManager& folder : shared_->folders) {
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

VornResultList StorageSystem::GetRecordPeriods(int channel, RecordKind kind) const {
    const std::lock_guard lock(shared_->mutex);
    VornResultList periods;
    for (const FolderManager& folder : shared_->folders)
        folder.GetRecordPeriods(channel, kind, periods);
    std::ranges::stable_sort(periods, {}, &RecordPeriod::start);
    return periods;
}

std::vector<RecordEvent> StorageSystem::GetRecordTimeList(int channel, FileTime from, FileTime to,
                                                          FrameType type) const {
    const std::lock_guard lock(shared_->mutex);
    std::vector<RecordEvent> events;
    for (const FolderManager& folder : shared_->folders)
        folder.GetRecordTimeList(channel, from, to, type, events);
    std::ranges::stable_sort(events, {}, &RecordEvent::time);
    return events;
}

void StorageSystem::EndUnfinishedEvents() {
    // The newest motion, alarm and detection record of each channel.
    std::map<std::pair<uint16_t, FrameType>, EventIndexField> newest;
    {
        const std::lock_guard lock(shared_->mutex);
        for (const FolderManager& folder : shared_->folders) {
            for (const CDateFolder* date : folder.Dates()) {
                for (const EventIndexField& event : date->Events()) {
                    if (!KindOfEvent(event.type))
                        continue;
                    const auto [kept, isFirst] = newest.try_emplace({event.channel, event.type}, event);
                    if (!isFirst && event.time >= kept->second.time)
                        kept->second = event;
                }
            }
        }
    }

    const FileTime until = FileTime::From(QDate(9999, 12, 31));
    for (const auto& [key, begun] : newest) {
        if (begun.state == 0)
            continue;
        // Only the channel's last recorded minute is read, however long ago the event began.
        const VornResultList periods = GetRecordPeriods(begun.channel, RecordKind::Video);
        if (periods.empty())
            continue;
        const FileTime lastMinute = std::ranges::max(periods, {}, &RecordPeriod::stop).stop - 1min + 1ms;
        const std::unique_ptr<SearchResult> search =
            OpenSearch(begun.channel, std::max(begun.time, lastMinute), until, Trim::No);
        FramePtr frame = search ? search->ReadPrevKeyFrame() : nullptr;
        if (!frame)
            continue;
        FileTime last = std::max(frame->time, begun.time);
        while ((frame = search->ReadNextFrame()))
            last = std::max(last, frame->time);

        const SearchUnit unit = FileTimeToCodes(last);
        const EventIndexField end{
            .channel = begun.channel, .time = last, .type = begun.type, .minute = unit.time};
        const std::lock_guard lock(shared_->mutex);
        std::ignore = std::ranges::any_of(
            shared_->folders, [&](FolderManager& folder) { return folder.AddEvent(end, unit.date); });
    }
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
