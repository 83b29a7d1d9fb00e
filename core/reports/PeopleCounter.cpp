#include "core/reports/PeopleCounter.h"

#include "core/reports/CountingHistory.h"

namespace kelvo {
namespace {

constexpr int kHalfPast = 30;
constexpr int kLastMinute = 59;
constexpr int kFlushSecond = 30;

}  // namespace

PeopleCounter::PeopleCounter(QString folder, CLogFileManager& logs, const Clock& clock)
    : folder_(std::move(folder)), logs_(logs), clock_(clock) {
    OpenLog(clock_.Now().Date());
    logs_.WriteLog(LogKind::PeopleCounting, "System_Restart");
}

void PeopleCounter::UpdatePeopleCount(int channel, int in, int out) {
    if (in < 0 && out < 0) {
        counts_.erase(channel);
        Write(channel, "Counting_Reset");
    } else {
        counts_[channel] = {in, out};
    }
}

void PeopleCounter::Step() {
    const FileTime now = clock_.Now();
    const QTime time = now.TimeOfDay();
    if (time.minute() != kHalfPast && time.minute() != kLastMinute)
        armed_ = true;
    else if ((time.minute() == kHalfPast || time.second() >= kFlushSecond) && std::exchange(armed_, false))
        Flush();

    if (now.Date() != day_)
        OpenLog(now.Date());
}

void PeopleCounter::OpenLog(QDate day) {
    day_ = day;
    const QString date = day.toString("yyyy_MM_dd");
    const QString folder = CountingFolder(folder_, date);
    QDir().mkpath(folder);
    logs_.RemoveLogFile(LogKind::PeopleCounting);
    logs_.AddLogFile(LogKind::PeopleCounting, folder, CountingLogName(date));
}

void PeopleCounter::Flush() {
    for (const auto& [channel, counts] : std::exchange(counts_, {})) {
        if (counts.in != 0)
            Write(channel, "Counting_In: " + QString::number(counts.in));
        if (counts.out != 0)
            Write(channel, "Counting_Out: " + QString::number(counts.out));
    }
}

// The report reads these lines back, so they are never translated.
void PeopleCounter::Write(int channel, const QString& text) {
    logs_.WriteLog(LogKind::PeopleCounting, QString::asprintf("Ch %02d - ", channel + 1) + text);
}

}  // namespace kelvo
