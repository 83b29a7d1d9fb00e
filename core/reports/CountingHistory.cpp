#include "core/reports/CountingHistory.h"

#include <QDir>
#include <QTextStream>

#include "core/foundation/Texts.h"
#include "core/platform/Files.h"

namespace kelvo {
namespace {

const QString kHistoryFolder = "/History_Log/PeopleCounting/";
constexpr int kDigits = 2;  // of a channel and of an hour

QStringList ReadLines(const QString& path) {
    QTextStream text(ReadFile(path).value_or(QByteArray()));
    QStringList lines;
    while (!text.atEnd())
        lines << text.readLine();
    return lines;
}

std::optional<int> Number(QStringView text) {
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

// 2010/12/03 14:30:00 	- Ch 03 - Counting_In: 10
struct Entry {
    int channel;
    int hour;
    QStringView text;  // from the channel on
};

std::optional<Entry> ReadEntry(QStringView line, const QString& translatedMarker) {
    const qsizetype marker =
        line.contains(translatedMarker) ? line.indexOf(translatedMarker) : line.indexOf(u"Ch");
    const qsizetype colon = line.indexOf(':');
    if (marker < 0 || colon < kDigits || line.startsWith('-'))
        return std::nullopt;
    const QStringView text = line.mid(marker);
    const std::optional<int> channel = Number(text.mid(text.indexOf(' ') + 1, kDigits));
    const std::optional<int> hour = Number(line.mid(colon - kDigits, kDigits));
    if (!text.contains('-') || !channel || !hour || *hour < 0 || *hour >= kHoursPerDay)
        return std::nullopt;
    return Entry{*channel - 1, *hour, text};
}

class ChannelTally {
public:
    void Take(const Entry& entry) {
        if (TakeCount(entry, u"Counting_In: ", latest_.in) ||
            TakeCount(entry, u"Counting_Out: ", latest_.out))
            return;
        MoveTo(entry.hour);
        if (entry.text.contains(u"Counting_Reset"))
            hours_[hour_] = latest_ = {};
    }

    // The latest counts become final: the next ones add to them.
    void Settle() {
        hours_[hour_].in += std::exchange(latest_.in, 0);
        hours_[hour_].out += std::exchange(latest_.out, 0);
    }

    const logvalue& Hours() const { return hours_; }

private:
    // False when the entry has no such label.
    bool TakeCount(const Entry& entry, QStringView label, int64_t& latest) {
        const qsizetype start = entry.text.indexOf(label);
        if (start < 0)
            return false;
        if (const std::optional<int> count = Number(entry.text.mid(start + label.size()))) {
            MoveTo(entry.hour);
            latest = *count;
        }
        return true;
    }

    void MoveTo(int hour) {
        if (hour != hour_)
            Settle();
        hour_ = hour;
    }

    logvalue hours_;
    PeopleCounts latest_;
    int hour_ = 0;
};

struct RateSum {
    int64_t sum = 0;
    int64_t count = 0;
};

}  // namespace

QString CountingFolder(const QString& programFolder, const QString& day) {
    return programFolder + kHistoryFolder + day;
}

QString CountingLogName(const QString& day) {
    return "P_Counting_" + day;
}

ReportList LoadCountingHistory(const QString& programFolder) {
    ReportList days;
    const QDir history(programFolder + kHistoryFolder);
    for (const QString& day : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        days.push_back(
            {day, ReadLines(CountingFolder(programFolder, day) + '/' + CountingLogName(day) + ".log")});
    return days;
}

loginfo TallyDay(const ReportListItem& day, int channelCount) {
    const QString marker = UiText(Text::Ch);
    std::vector<ChannelTally> tallies(channelCount);
    for (const QString& line : day.lines) {
        if (line.contains(u"System_Restart"))
            std::ranges::for_each(tallies, &ChannelTally::Settle);
        const std::optional<Entry> entry = ReadEntry(line, marker);
        if (entry && entry->channel >= 0 && entry->channel < channelCount)
            tallies[entry->channel].Take(*entry);
    }
    loginfo counts{day.name};
    for (ChannelTally& tally : tallies) {
        tally.Settle();
        counts.channels.push_back(tally.Hours());
    }
    return counts;
}

std::vector<HourlyRates> TallyBitRates(const ReportListItem& day, int channelCount) {
    static constexpr QStringView kLabel = u"BitRate: ";
    const QString marker = UiText(Text::Ch);
    std::vector<std::array<RateSum, kHoursPerDay>> sums(channelCount);
    for (const QString& line : day.lines) {
        const std::optional<Entry> entry = ReadEntry(line, marker);
        const qsizetype label = entry ? entry->text.indexOf(kLabel) : -1;
        if (label < 0 || entry->channel < 0 || entry->channel >= channelCount)
            continue;
        if (const std::optional<int> rate = Number(entry->text.mid(label + kLabel.size()));
            rate && *rate >= 0) {
            RateSum& hour = sums[entry->channel][entry->hour];
            hour.sum += *rate;
            ++hour.count;
        }
    }
    std::vector<HourlyRates> rates(channelCount);
    for (int channel = 0; channel < channelCount; ++channel) {
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const RateSum& figures = sums[channel][hour];
            rates[channel][hour] = figures.count ? figures.sum / figures.count : 0;
        }
    }
    return rates;
}

}  // namespace kelvo
