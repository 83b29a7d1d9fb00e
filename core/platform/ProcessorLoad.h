#pragma once

#include <QString>
#include <cstdint>

namespace kelvo {

// Measures the load of all processors. Each user keeps its own meter, and so its own interval.
class ProcessorLoad {
public:
    explicit ProcessorLoad(QString statisticsFile = "/proc/stat")
        : statisticsFile_(std::move(statisticsFile)) {}

    // The load since the previous call, from 0 to 100; 0 at the first call; -1 when it is unknown.
    float GetCpuUsage();

private:
    QString statisticsFile_;
    int64_t idle_ = 0;
    int64_t total_ = 0;
};

}  // namespace kelvo
