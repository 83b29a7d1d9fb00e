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

void DateFiles::DeleteThrough(TimeCode last) {
    while (!sizes.empty() && sizes.begin()->first <= last) {
        const TimeCode minute = sizes.begin()->first;
        DeleteDataFile(directory, minute);
        videoIndex.ClearMinute(minute);
        SetSize(minute, std::nullopt);
    }
    videoIndex.Flush();
    eventIndex.DeleteThrough(last);
    // Last, because a file that it lists and the folder lacks tells recovery that this was cut off.
    fileIndex.DeleteThrough(last);
}

}  // namespace kelvo::VornStorage
