#include "core/storage/folders/FolderManager.h"

#include <sys/statvfs.h>

#include <QDir>
#include <QFileInfo>

#include "core/platform/Files.h"
#include "core/storage/CardDownloads.h"

namespace kelvo::VornStorage {

std::optional<uint64_t> DiskFreeBytes(const QString& folder) {
    struct statvfs disk;
    if (::statvfs(QFile::encodeName(folder), &disk) != 0)
        return std::nullopt;
    return uint64_t(disk.f_bavail) * disk.f_frsize;
}

namespace {

constexpr auto kSizesSaveInterval = 10min;
constexpr auto kSizesProgressInterval = 2s;

// All that the folder's disk holds, of any program.
std::optional<uint64_t> DiskBytesInUse(const QString& folder) {
    struct statvfs disk;
    if (::statvfs(QFile::encodeName(folder), &disk) != 0)
        return std::nullopt;
    return uint64_t(disk.f_blocks - disk.f_bfree) * disk.f_frsize;
}

}  // namespace

FolderManager::FolderManager(FolderInfo settings, const StoreOptions& options, bool taken)
    : settings_(std::move(settings)),
      options_(options),
      writable_(!settings_.readOnly && !options.readOnly && !taken),
      space_(settings_.limit, [this] { return options_.readFreeBytes(Path()); }),
      eventDates_(settings_.path, writable_, *options.clock),
      dateSizes_(settings_.path, writable_, *options.clock) {
    Load();
}

FolderManager::~FolderManager() {
    if (IsWritable())
        SaveSizes();
    dates_.clear();
    if (settledAtClose_)
        eventDates_.Save(*settledAtClose_);
}

void FolderManager::Load() {
    for (auto& [date, folder] : dates_)
        folder.Abandon();
    dates_.clear();
    if (!options_.readOnly && !Path().isEmpty())
        QDir().mkpath(Path());
    identity_ = IdentifyFolder(Path());
    // Only the newest day, and a day that a run left unfinished work in, can need a repair at once; the
    // others are looked at when they are first read, written, recycled or purged.
    const std::vector<DateCode> dates = ListDates(Path());
    for (const DateCode date : dates) {
        const bool unfinished = QFile::exists(DateFolderPath(Path(), date) + '/' + kJournalName);
        OpenDate(date, date == dates.back() || unfinished ? CDateFolder::Opening::Now
                                                          : CDateFolder::Opening::WhenUsed);
    }
    // The sizes that the last run counted stand in for the older dates until the monitor has counted
    // them again. The oldest may have been overwritten since, and the newest written to, so they are
    // counted now, which is a day or two. A date that the last run had not counted yet is left to the
    // monitor, as after a short run.
    if (const auto kept = options_.readOnly ? std::nullopt : LoadKeptSizes()) {
        const DateCode newestKept = kept->rbegin()->first;
        for (auto& [date, folder] : dates_) {
            const auto size = kept->find(date);
            if (date == dates_.begin()->first || date >= newestKept) {
                if (!folder.KnownSize())
                    folder.SetMeasuredSize(MeasureDataFiles(DateFolderPath(Path(), date)));
            } else if (size != kept->end() && size->second != DateSizes::kNotCounted) {
                folder.SetKeptSize(size->second);
            }
        }
    }
    // Without them, a limit counts every byte from the first write on. A store that is only read, as a
    // backup's, has no monitor to count them later, and tells an empty folder by them.
    if (settings_.limit != 0 || options_.readOnly) {
        for (auto& [date, folder] : dates_) {
            if (!folder.KnownSize())
                folder.SetMeasuredSize(MeasureDataFiles(DateFolderPath(Path(), date)));
        }
    }
    // Else the reserve, until the monitor has counted them, takes all that the disk holds for used.
    const bool unknown =
        std::ranges::any_of(dates_, [](const auto& date) { return !date.second.KnownSize(); });
    space_.SetUsedAtMost(unknown ? DiskBytesInUse(Path()).value_or(0) : 0);
    RefreshSpace();
    // A store of an older version, or one whose file is damaged, is searched whole once.
    std::optional<std::set<DateCode>> unended = eventDates_.Load();
    if (!unended) {
        unended.emplace();
        for (const auto& [date, folder] : dates_)
            unended->insert(unended->end(), date);
    }
    unendedEventDates_ = std::move(*unended);
    eventDatesSettled_ = false;
}

void FolderManager::NoteEventDate(DateCode date) {
    if (IsWritable() && unendedEventDates_.insert(date).second)
        eventDates_.Save(unendedEventDates_);
}

void FolderManager::SettleEventDates(std::set<DateCode> dates) {
    if (!IsWritable())
        return;
    unendedEventDates_ = std::move(dates);
    eventDates_.Save(unendedEventDates_);
    eventDatesSettled_ = true;
}

void FolderManager::SettleEventDatesAtClose(std::set<DateCode> dates) {
    if (IsWritable() && eventDatesSettled_)
        settledAtClose_ = std::move(dates);
}

std::optional<FileTime> FolderManager::LastRecordedMinute(int channel, DateCode since) const {
    for (auto date = dates_.rbegin(); date != dates_.rend() && date->first >= since; ++date) {
        VornResultList periods;
        date->second.Minutes().GetPeriods(channel, RecordKind::Video, periods);
        if (!periods.empty())
            return std::ranges::max(periods, {}, &RecordPeriod::stop).stop - 1min + 1ms;
    }
    return std::nullopt;
}

CDateFolder& FolderManager::OpenDate(DateCode date, CDateFolder::Opening opening) {
    const DateDirectory directory{DateFolderPath(Path(), date), IsWritable()};
    return dates_.try_emplace(date, directory, date, options_, opening).first->second;
}

std::vector<DateCode> FolderManager::UnmeasuredDates() const {
    // Those of no known size first, so that short runs each add to what the next one knows.
    std::vector<DateCode> dates;
    for (const bool kept : {false, true}) {
        for (const auto& [date, folder] : dates_) {
            if (!folder.IsMeasured() && folder.KnownSize().has_value() == kept)
                dates.push_back(date);
        }
    }
    return dates;
}

bool FolderManager::LookAtOneDate(DateCode first, DateCode last) {
    for (auto date = std::make_reverse_iterator(dates_.upper_bound(last));
         date != dates_.rend() && date->first >= first; ++date) {
        if (!date->second.IsLookedAt()) {
            date->second.LookAt();
            return true;
        }
    }
    return false;
}

void FolderManager::SetMeasuredSize(DateCode date, uint64_t size) {
    if (const auto found = dates_.find(date); found != dates_.end()) {
        found->second.SetMeasuredSize(size);
        measuredSinceSaved_ = true;
    }
    RecountUsed();
}

void FolderManager::RecountUsed() {
    int64_t found = 0;
    bool unknown = false;
    for (auto& [date, folder] : dates_) {
        found += folder.TakeFoundSize();
        unknown = unknown || !folder.KnownSize();
    }
    space_.SetUsed(CalcRecordDataSize(), found);
    if (!unknown)
        space_.SetUsedAtMost(0);
}

std::optional<std::map<DateCode, uint64_t>> FolderManager::LoadKeptSizes() const {
    std::optional<std::map<DateCode, uint64_t>> kept = dateSizes_.Load();
    if (!kept || kept->empty())
        return std::nullopt;
    // A file that the disk does not bear out was not written of these files.
    const std::optional<uint64_t> inUse = DiskBytesInUse(Path());
    uint64_t total = 0;
    for (const auto& [date, size] : *kept) {
        const bool counts = dates_.contains(date) && size != DateSizes::kNotCounted;
        if (!inUse || (counts && size > *inUse - total))
            return std::nullopt;
        total += counts ? size : 0;
    }
    return kept;
}

// Every date, so that the next start tells the dates made since from those not counted yet.
void FolderManager::SaveSizes() {
    std::map<DateCode, uint64_t> sizes;
    for (const auto& [date, folder] : dates_)
        sizes.emplace_hint(sizes.end(), date, folder.KnownSize().value_or(DateSizes::kNotCounted));
    dateSizes_.Save(sizes);
}

void FolderManager::SaveSizesIfDue(SteadyTime now) {
    if (!IsWritable())
        return;
    const bool all = UnmeasuredDates().empty();
    const bool due =
        all ? !allSizesSaved_ || now - *sizesSaved_ >= kSizesSaveInterval
            : measuredSinceSaved_ && (!sizesSaved_ || now - *sizesSaved_ >= kSizesProgressInterval);
    if (!due)
        return;
    SaveSizes();
    sizesSaved_ = now;
    allSizesSaved_ = all;
    measuredSinceSaved_ = false;
}

FolderInfo FolderManager::Info() const {
    FolderInfo info = settings_;
    info.free = space_.Free();
    info.used = space_.Used();
    info.reserve = space_.Reserve();
    return info;
}

StorageError FolderManager::CheckWrite(int channel, uint64_t size) {
    if (!IsWritable())
        return StorageError::FolderReadOnly;
    if (std::ranges::count(settings_.allowedChannels, channel + 1) == 0)
        return StorageError::ChannelNotAllowed;
    // The folder may have been deleted, or its disk taken away or brought back.
    if (!identity_ || identity_ != IdentifyFolder(Path()))
        Load();
    return identity_ ? space_.CheckSpace(size) : StorageError::InvalidFile;
}

StorageError FolderManager::WriteGOP(int channel, const FramePtr& systemFrame, const VornGOP& gop) {
    if (const StorageError refusal = CheckWrite(channel, BodySize(gop)); refusal != StorageError::None)
        return refusal;
    if (!systemFrame)
        return StorageError::NoSystemFrame;

    const DateCode dateCode = ToDateCode(gop.front()->time.Date());
    // Named before any of its events can reach the disk, so that a crash leaves it named.
    if (std::ranges::any_of(gop, [](const FramePtr& frame) { return frame->IsEvent(); }))
        NoteEventDate(dateCode);
    CDateFolder* date = DateForWriting(dateCode);
    const StorageError error =
        date ? date->WriteGOP(uint16_t(channel), systemFrame, gop) : StorageError::InvalidFile;
    RecountUsed();
    if (error == StorageError::None)
        return error;
    // Another program may have filled the disk behind the figures' back.
    const bool diskFull = space_.Refresh() && space_.CheckSpace(BodySize(gop)) == StorageError::DiskFull;
    return diskFull ? StorageError::DiskFull : error;
}

CDateFolder* FolderManager::DateForWriting(DateCode date) {
    const QString path = DateFolderPath(Path(), date);
    if (!IsDirectory(path)) {
        if (auto vanished = dates_.extract(date))
            vanished.mapped().Abandon();
        if (!QDir().mkpath(path))
            return nullptr;
    }
    return &OpenDate(date, CDateFolder::Opening::Now);
}

void FolderManager::FlushDateFolders(std::vector<File>& toSync) {
    for (auto& [date, folder] : dates_)
        folder.Flush(toSync);
}

std::optional<SearchUnit> FolderManager::GetOldestDate() {
    while (!dates_.empty()) {
        const auto& [date, folder] = *dates_.begin();
        if (const std::optional<TimeCode> time = folder.GetOldestTime())
            return SearchUnit{date, *time};
        DeleteDate(date);
    }
    return std::nullopt;
}

bool FolderManager::RecycleOldest(SearchUnit oldest, const WriteNeed& need) {
    // The downloads' room counts too: where it is enough, no recording goes for the write.
    const bool downloadsDeleted = PurgeSDFolders(Path(), oldest);
    bool filesDeleted = false;
    if (const auto date = dates_.find(oldest.date); date != dates_.end()) {
        CDateFolder& folder = date->second;
        const size_t filesBefore = folder.CountDataFiles();
        const SearchUnit windowEnd{oldest.date, RecycleWindowEnd(oldest.time, options_.recycleStepMinutes)};
        const std::optional<SearchUnit> newestBefore = NewestDataFileBefore(need.minute);
        const CDateFolder* writing = FindDate(need.minute.date);
        const bool holdsWrite =
            writing && !writing->ListDataFiles(need.minute.time, need.minute.time).empty();
        if (newestBefore ? *newestBefore > windowEnd : !holdsWrite) {
            folder.RecycleMinutes(oldest.time);
        } else {
            // The limit holds less than one window, which would take all that was recorded before the
            // minute being written, or that minute too.
            for (const TimeCode minute : folder.ListDataFiles(0, kEndOfDay)) {
                RecountUsed();
                if (SearchUnit{oldest.date, minute} >= need.minute ||
                    space_.CheckSpace(need.size) == StorageError::None)
                    break;
                folder.DeleteThrough(minute);
            }
        }
        filesDeleted = folder.CountDataFiles() < filesBefore;
        if (folder.IsEmpty())
            DeleteDate(oldest.date);
    }
    RefreshSpace();
    return downloadsDeleted || filesDeleted;
}

bool FolderManager::DeleteDatesBefore(FileTime cutoff, SteadyTime until) {
    const SearchUnit minute = FileTimeToCodes(cutoff);
    PurgeSDFolders(Path(), {minute.date, ToTimeCode(cutoff.TimeOfDay())});
    bool done = true;
    while (done && !dates_.empty() && dates_.begin()->first < minute.date)
        done = DeleteDate(dates_.begin()->first, until);

    if (const auto date = dates_.find(minute.date); done && date != dates_.end() && minute.time > 0) {
        done = date->second.DeleteThrough(minute.time - 1, until);
        if (done && date->second.IsEmpty() && !IsDirectory(SDFolderPath(Path(), minute.date)))
            DeleteDate(minute.date);
    }
    RefreshSpace();
    return done;
}

std::optional<DateCode> FolderManager::OldestDate() const {
    return dates_.empty() ? std::nullopt : std::optional(dates_.begin()->first);
}

bool FolderManager::DeleteOldestDate(SteadyTime until) {
    const bool deleted = dates_.empty() || DeleteDate(dates_.begin()->first, until);
    RefreshSpace();
    return deleted;
}

bool FolderManager::DeleteDate(DateCode date, SteadyTime until) {
    DeleteFolderTree(SDFolderPath(Path(), date));
    const auto found = dates_.find(date);
    if (!found->second.Delete(until))
        return false;
    dates_.erase(found);
    const QString path = DateFolderPath(Path(), date);
    if (!QFileInfo::exists(path))
        return true;
    // A disk mounted read-only, or files of another owner: the next start finds the day again. A file that
    // the store did not write stays, and with it the folder.
    if (const Leftovers left = FindLeftovers(path); !left.storeFiles && left.foreign) {
        if (!std::exchange(foreignFilesTold_, true))
            options_.reportFault(QString("The folder %1 is kept, as it holds %2, which is not a recording")
                                     .arg(QDir::toNativeSeparators(path), *left.foreign));
    } else if (!std::exchange(deletionRefusedTold_, true)) {
        options_.reportFault(QString("Recordings of %1 in %2 could not be deleted")
                                 .arg(QString::number(date), QDir::toNativeSeparators(Path())));
    }
    return true;
}

const CDateFolder* FolderManager::FindDate(DateCode date) const {
    const auto found = dates_.find(date);
    return found == dates_.end() ? nullptr : &found->second;
}

std::vector<SearchUnit> FolderManager::ListDataFiles(FileTime from, FileTime to) const {
    std::vector<SearchUnit> units;
    ForEachDate(from, to, [&](DateCode date, const CDateFolder& folder, TimeCode first, TimeCode last) {
        for (const TimeCode minute : folder.ListDataFiles(first, last))
            units.push_back({date, minute});
    });
    return units;
}

void FolderManager::GetRecordPeriods(int channel, RecordKind kind, VornResultList& periods) const {
    for (const auto& [date, folder] : dates_)
        folder.Minutes().GetPeriods(channel, kind, periods);
}

std::vector<const CDateFolder*> FolderManager::Dates() const {
    std::vector<const CDateFolder*> dates;
    for (const auto& [date, folder] : dates_)
        dates.push_back(&folder);
    return dates;
}

void FolderManager::GetRecordTimeList(int channel, FileTime from, FileTime to, FrameType type,
                                      std::vector<RecordEvent>& events) const {
    ForEachDate(from, to, [&](DateCode, const CDateFolder& folder, TimeCode first, TimeCode last) {
        folder.SearchEvents(channel, first, last, type, events);
    });
}

void FolderManager::ForEachDate(
    FileTime from, FileTime to,
    const std::function<void(DateCode, const CDateFolder&, TimeCode, TimeCode)>& visit) const {
    const SearchUnit first = FileTimeToCodes(from);
    const SearchUnit last = FileTimeToCodes(to);
    for (auto entry = dates_.lower_bound(first.date); entry != dates_.end() && entry->first <= last.date;
         ++entry) {
        const auto& [date, folder] = *entry;
        visit(date, folder, date == first.date ? first.time : 0, date == last.date ? last.time : kEndOfDay);
    }
}

uint64_t FolderManager::CalcRecordDataSize() const {
    uint64_t size = 0;
    for (const auto& [date, folder] : dates_)
        size += folder.DataSize();
    return size;
}

std::optional<SearchUnit> FolderManager::NewestDataFileBefore(SearchUnit unit) const {
    for (auto date = dates_.upper_bound(unit.date); date != dates_.begin();) {
        --date;
        std::vector<TimeCode> minutes = date->second.ListDataFiles(0, kEndOfDay);
        std::erase_if(minutes, [&](TimeCode minute) { return SearchUnit{date->first, minute} >= unit; });
        if (!minutes.empty())
            return SearchUnit{date->first, minutes.back()};
    }
    return std::nullopt;
}

void FolderManager::RefreshSpace() {
    RecountUsed();
    space_.Refresh();
}

}  // namespace kelvo::VornStorage
