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

bool DeleteDataFiles(const DateDirectory& directory, const Clock& clock, SteadyTime until) {
    for (const QString& name : QDir(directory.path).entryList(QDir::Files, QDir::Name)) {
        if (ParseDataFileName(name) && directory.Remove(name) && clock.Steady() >= until)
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
