#include "core/storage/folders/DateFiles.h"

#include <QDir>
#include <QDirIterator>

namespace kelvo::VornStorage {
namespace {

// A search that has the file open would keep its space taken. Emptying it frees the space at once and
// closes nothing under the reader, who finds no more GOPs there and moves on.
void DeleteDataFile(const DateDirectory& directory, TimeCode minute) {
    File file(directory.PathOf(DataFileName(minute)), File::Mode::Update);
    if (directory.Remove(DataFileName(minute)) && file.IsDeleted())
        file.Resize(0);
}

template <class Visit>
void ForEachDataFile(const QString& dateFolder, const Visit& visit) {
    for (QDirIterator entries(dateFolder, QDir::Files); entries.hasNext();) {
        const QFileInfo entry = entries.nextFileInfo();
        if (const std::optional<TimeCode> minute = ParseDataFileName(entry.fileName()))
            visit(*minute, uint64_t(entry.size()));
    }
}

}  // namespace

uint64_t MeasureDataFiles(const QString& dateFolder) {
    uint64_t total = 0;
    ForEachDataFile(dateFolder, [&](TimeCode, uint64_t size) { total += size; });
    return total;
}

bool IsStoreEntry(const QString& name) {
    static const QString kOwnNames[] = {kVideoIndexName, kEventIndexName, kFileIndexName, kJournalName,
                                        kCardFolderName};
    return ParseDataFileName(name) || std::ranges::find(kOwnNames, name) != std::end(kOwnNames);
}

Leftovers FindLeftovers(const QString& dateFolder) {
    Leftovers left;
    for (QDirIterator entries(dateFolder,
                              QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
         entries.hasNext();) {
        entries.next();
        if (IsStoreEntry(entries.fileName()))
            left.storeFiles = true;
        else if (!left.foreign)
            left.foreign = entries.fileName();
    }
    return left;
}

DataFileDeletion::DataFileDeletion(DateDirectory directory) : directory_(std::move(directory)) {
    for (QDirIterator entries(directory_.path, QDir::Files); entries.hasNext();) {
        entries.next();
        if (const std::optional<TimeCode> minute = ParseDataFileName(entries.fileName()))
            minutes_.push_back(*minute);
    }
    std::ranges::sort(minutes_, std::greater());
}

bool DataFileDeletion::Continue(const Clock& clock, SteadyTime until) {
    while (!minutes_.empty()) {
        const bool removed = directory_.Remove(DataFileName(minutes_.back()));
        minutes_.pop_back();
        if (removed && !minutes_.empty() && clock.Steady() >= until)
            return false;
    }
    return true;
}

DateFiles::DateFiles(DateDirectory where, DateCode date, const StoreOptions& options)
    : directory(std::move(where)),
      clock(*options.clock),
      journal(directory),
      fileIndex(directory, *options.clock),
      eventIndex(directory, *options.clock),
      videoIndex(directory, options.channelCount, date) {
    ForEachDataFile(directory.path, [this](TimeCode minute, uint64_t size) { SetSize(minute, size); });
}

std::set<TimeCode> DateFiles::Minutes() const {
    std::set<TimeCode> minutes;
    for (const auto& [minute, size] : sizes)
        minutes.insert(minutes.end(), minute);
    return minutes;
}

void DateFiles::SetSize(TimeCode minute, std::optional<uint64_t> size) {
    totalSize -= std::exchange(sizes[minute], size.value_or(0));
    totalSize += size.value_or(0);
    if (!size)
        sizes.erase(minute);
}

bool DateFiles::DeleteThrough(TimeCode last, SteadyTime until) {
    TimeCode deleted = last;
    bool due = false;
    while (!due && !sizes.empty() && sizes.begin()->first <= last) {
        deleted = sizes.begin()->first;
        DeleteDataFile(directory, deleted);
        videoIndex.ClearMinute(deleted);
        SetSize(deleted, std::nullopt);
        due = until != SteadyTime::max() && clock.Steady() >= until;
    }
    const bool done = sizes.empty() || sizes.begin()->first > last;
    // The indexes lose what lies before the first file left, so that a reader meets no minute without one.
    const TimeCode through = done ? last : deleted;
    videoIndex.Flush();
    eventIndex.DeleteThrough(through);
    // Last, because a file that it lists and the folder lacks tells recovery that this was cut off.
    fileIndex.DeleteThrough(through);
    return done;
}

}  // namespace kelvo::VornStorage
