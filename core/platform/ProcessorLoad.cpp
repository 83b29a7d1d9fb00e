#include "core/platform/ProcessorLoad.h"

#include <QFile>
#include <algorithm>

namespace kelvo {

float ProcessorLoad::GetCpuUsage() {
    enum Column { kLabel, kUser, kNice, kSystem, kIdle, kIoWait, kIrq, kSoftIrq, kSteal };

    QFile file(statisticsFile_);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArrayList columns = file.readLine().simplified().split(' ');
    if (columns.size() <= kSteal)
        return -1;

    const int64_t idle = columns[kIdle].toLongLong() + columns[kIoWait].toLongLong();
    int64_t total = 0;
    for (int column = kUser; column <= kSteal; ++column)
        total += columns[column].toLongLong();

    const bool hasInterval = total_ > 0 && total > total_;
    const float load = hasInterval ? 100 - 100.f * (idle - idle_) / (total - total_) : 0;
    idle_ = idle;
    total_ = total;
    return std::clamp(load, 0.f, 100.f);
}

}  // namespace kelvo
