#pragma once

#include <QStringList>
#include <array>
#include <vector>

namespace kelvo {

// A named group of log lines. In the counting history it is a day, named as in "2010_12_03".
struct ReportListItem {
    QString name;
    QStringList lines;

    bool operator==(const ReportListItem&) const = default;
};
using ReportList = std::vector<ReportListItem>;

// Where a day's counting log lies below the program's folder, and its name without the ending.
QString CountingFolder(const QString& programFolder, const QString& day);
QString CountingLogName(const QString& day);

// Every day, oldest first; one without a log has no lines. It waits for the disk.
ReportList LoadCountingHistory(const QString& programFolder);

constexpr int kHoursPerDay = 24;

struct PeopleCounts {
    int64_t in = 0;
    int64_t out = 0;

    bool operator==(const PeopleCounts&) const = default;
};

// One channel's day.
using logvalue = std::array<PeopleCounts, kHoursPerDay>;

struct loginfo {
    QString day;
    std::vector<logvalue> channels;
};

// An hour has the last count that was reported in it, plus the last one before each restart of the
// recorder; a reset empties it. Lines that cannot be read are skipped.
loginfo TallyDay(const ReportListItem& day, int channelCount);

// A day of a bit-rate history in the layout of the counting log, "Ch 03 - BitRate: 512" in KB/s:
// each channel's mean of every hour, 0 for an hour without figures. Lines that cannot be read are
// skipped.
using HourlyRates = std::array<int64_t, kHoursPerDay>;
std::vector<HourlyRates> TallyBitRates(const ReportListItem& day, int channelCount);

}  // namespace kelvo
