#include "core/platform/MachineUse.h"

#include <QFile>
#include <algorithm>

namespace kelvo {
namespace {

constexpr double kBitsPerMegabit = 1e6;

QByteArrayList Lines(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QByteArrayList();
}

}  // namespace

std::optional<MemoryUse> ReadMemoryUse(const QString& statisticsFile) {
    std::optional<int64_t> total, available;
    for (const QByteArray& line : Lines(statisticsFile)) {
        const QByteArrayList columns = line.simplified().split(' ');
        if (columns.size() < 2)
            continue;
        if (columns[0] == "MemTotal:")
            total = columns[1].toLongLong();
        else if (columns[0] == "MemAvailable:")
            available = columns[1].toLongLong();
    }
    if (!total || !available || *total <= 0)
        return std::nullopt;
    return MemoryUse{*total, std::clamp(*available, int64_t(0), *total)};
}

// A line of the statistics reads "  eth0: rx-bytes packets ... (8 columns) tx-bytes ...".
float NetworkLoad::GetUsage() {
    constexpr int kReceived = 0;
    constexpr int kSent = 8;
    int64_t bytes = 0;
    int64_t megabitsPerSecond = 0;
    for (const QByteArray& line : Lines(statisticsFile_)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArrayList columns = line.mid(colon + 1).simplified().split(' ');
        const QByteArrayList speed = Lines(interfacesFolder_ + '/' + QString::fromUtf8(name) + "/speed");
        const int64_t megabits = speed.isEmpty() ? 0 : speed.first().trimmed().toLongLong();
        if (megabits <= 0 || columns.size() <= kSent)
            continue;
        bytes += columns[kReceived].toLongLong() + columns[kSent].toLongLong();
        megabitsPerSecond += megabits;
    }
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - measured_).count();
    // An interface that comes or goes starts a new interval.
    const bool hasInterval = measured_.time_since_epoch().count() > 0 && seconds > 0 && bytes >= bytes_ &&
                             megabitsPerSecond == megabitsPerSecond_;
    const double load = hasInterval && megabitsPerSecond > 0
                            ? 100 * 8.0 * (bytes - bytes_) / (megabitsPerSecond * kBitsPerMegabit * seconds)
                            : 0;
    bytes_ = bytes;
    megabitsPerSecond_ = megabitsPerSecond;
    measured_ = now;
    return float(std::clamp(load, 0.0, 100.0));
}

}  // namespace kelvo
