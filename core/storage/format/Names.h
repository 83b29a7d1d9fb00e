#pragma once

#include <QString>
#include <optional>

#include "core/platform/Time.h"

// How the store names days, minutes and files.
namespace kelvo::VornStorage {

using DateCode = uint32_t;  // yyyymmdd
using TimeCode = uint32_t;  // hhmmss

constexpr int kMinutesPerDay = 24 * 60;
constexpr TimeCode kEndOfDay = 235959;

constexpr char kFileIndexName[] = "FileIndex.idx";
constexpr char kEventIndexName[] = "EventIndex.idx";
constexpr char kVideoIndexName[] = "VideoIndex.idx";
constexpr char kJournalName[] = "StorageMonitor.log";
// The SD-card downloads of the date.
constexpr char kCardFolderName[] = "SD";
// In the storage folder, beside the dates.
constexpr char kEventDatesName[] = "EventDates.idx";
constexpr char kDateSizesName[] = "DateSizes.idx";

// A date and a time of day. With the seconds 0, it is the key of a data file.
struct SearchUnit {
    DateCode date = 0;
    TimeCode time = 0;

    auto operator<=>(const SearchUnit&) const = default;
};

// The minute that holds `time`.
SearchUnit FileTimeToCodes(FileTime time);
FileTime CodesToFileTime(SearchUnit unit);
DateCode ToDateCode(QDate date);
TimeCode ToTimeCode(QTime time);

constexpr int MinuteOfDay(TimeCode time) {
    return int(time / 10000 * 60 + time / 100 % 100);
}

constexpr TimeCode TimeCodeOfMinute(int minuteOfDay) {
    return TimeCode(minuteOfDay / 60 * 10000 + minuteOfDay % 60 * 100);
}

// The last minute of the window of `stepMinutes` that holds `time`: 130730 and 5 give 130900.
TimeCode RecycleWindowEnd(TimeCode time, int stepMinutes);

QString DateFolderPath(const QString& storageFolder, DateCode date);
QString DataFileName(TimeCode minute);
// Only the exact name of a real minute is a data file's.
std::optional<TimeCode> ParseDataFileName(const QString& name);
// The folders in `storageFolder` that are named after a real date, oldest first.
std::vector<DateCode> ListDates(const QString& storageFolder);

// Where the files of one date lie, and whether they may be changed.
struct DateDirectory {
    QString path;
    bool writable = false;

    QString PathOf(const QString& name) const { return path + '/' + name; }
    // Whether the file is gone afterwards.
    bool Remove(const QString& name) const;
};

}  // namespace kelvo::VornStorage
