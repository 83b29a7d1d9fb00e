#include "core/storage/format/Names.h"

#include <QDir>
#include <QRegularExpression>

namespace kelvo::VornStorage {
namespace {

QDate ToDate(DateCode date) {
    return {int(date / 10000), int(date / 100 % 100), int(date % 100)};
}

QTime ToTime(TimeCode time) {
    return {int(time / 10000), int(time / 100 % 100), int(time % 100)};
}

}  // namespace

SearchUnit FileTimeToCodes(FileTime time) {
    return {ToDateCode(time.Date()), ToTimeCode(time.Floor(1min).TimeOfDay())};
}

FileTime CodesToFileTime(SearchUnit unit) {
    return FileTime::From(ToDate(unit.date), ToTime(unit.time));
}

DateCode ToDateCode(QDate date) {
    return DateCode(date.year() * 10000 + date.month() * 100 + date.day());
}

TimeCode ToTimeCode(QTime time) {
    return TimeCode(time.hour() * 10000 + time.minute() * 100 + time.second());
}

TimeCode RecycleWindowEnd(TimeCode time, int stepMinutes) {
    const int step = std::clamp(stepMinutes, 1, kMinutesPerDay);
    return TimeCodeOfMinute(std::min(MinuteOfDay(time) / step * step + step, kMinutesPerDay) - 1);
}

QString DateFolderPath(const QString& storageFolder, DateCode date) {
    return storageFolder + QString::asprintf(storageFolder.endsWith('/') ? "%08u" : "/%08u", date);
}

QString DataFileName(TimeCode minute) {
    return QString::asprintf("D00T%06u.dat", minute);
}

std::optional<TimeCode> ParseDataFileName(const QString& name) {
    static const QRegularExpression kPattern(R"(\AD00T([0-9]{4}00)\.dat\z)");
    const QRegularExpressionMatch match = kPattern.match(name);
    const TimeCode minute = match.capturedView(1).toUInt();
    return match.hasMatch() && ToTime(minute).isValid() ? std::optional(minute) : std::nullopt;
}

std::vector<DateCode> ListDates(const QString& storageFolder) {
    static const QRegularExpression kPattern(R"(\A[0-9]{8}\z)");
    if (storageFolder.isEmpty())  // to QDir, that is the working folder
        return {};
    std::vector<DateCode> dates;
    for (const QString& name : QDir(storageFolder).entryList(QDir::Dirs, QDir::Name)) {
        if (kPattern.match(name).hasMatch() && CodesToFileTime({name.toUInt()}) != FileTime())
            dates.push_back(name.toUInt());
    }
    return dates;
}

bool DateDirectory::Remove(const QString& name) const {
    return writable && (QFile::remove(PathOf(name)) || !QFile::exists(PathOf(name)));
}

}  // namespace kelvo::VornStorage
