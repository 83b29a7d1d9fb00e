#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace kelvo {

// Physical memory, in KiB.
struct MemoryUse {
    int64_t total = 0;
    int64_t available = 0;

    // From 0 to 100.
    int LoadPercent() const { return total > 0 ? int(100 - 100 * available / total) : 0; }
};

// Nothing when the statistics cannot be read.
std::optional<MemoryUse> ReadMemoryUse(const QString& statisticsFile = "/proc/meminfo");

// How busy the network interfaces are, sent and received together, in per cent of their speed. Only
// interfaces that tell their speed count. Each user keeps its own meter.
class NetworkLoad {
public:
    explicit NetworkLoad(QString statisticsFile = "/proc/net/dev",
                         QString interfacesFolder = "/sys/class/net")
        : statisticsFile_(std::move(statisticsFile)), interfacesFolder_(std::move(interfacesFolder)) {}

    // The load since the previous call; 0 at the first call and without interfaces.
    float GetUsage();

private:
    QString statisticsFile_;
    QString interfacesFolder_;
    int64_t bytes_ = 0;
    int64_t megabitsPerSecond_ = 0;
    std::chrono::steady_clock::time_point measured_;
};

}  // namespace kelvo
