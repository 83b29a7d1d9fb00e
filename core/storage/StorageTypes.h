#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/foundation/Frame.h"
#include "core/platform/Clock.h"

namespace kelvo {
namespace VornStorage {

// Minutes of the oldest recordings that one round of overwriting frees.
constexpr int kRecycleStepMinutes = 5;

// The bytes free to the program on the disk that holds `folder`; nothing when the disk does not answer.
std::optional<uint64_t> DiskFreeBytes(const QString& folder);

struct StoreOptions {
    int channelCount = 0;
    // Changes no byte anywhere; damaged indexes are rebuilt in memory.
    bool readOnly = false;
    // 0: nothing is overwritten.
    int recycleStepMinutes = kRecycleStepMinutes;
    const Clock* clock = &SystemClock();
    std::function<std::optional<uint64_t>(const QString& folder)> readFreeBytes = DiskFreeBytes;
    // Tells of checks and repairs. Runs on the thread that caused them and must not call the store.
    std::function<void(const QString& line)> showStatus = [](const QString&) {};
    // Tells of a fault for the system log, as a purge that deletes nothing. Runs on the store's threads
    // with its lock held, and must not call the store.
    std::function<void(const QString& line)> reportFault = [](const QString&) {};
};

// One storage folder. Sizes are bytes; free, used and reserve are only reported.
struct FolderInfo {
    bool readOnly = false;
    uint64_t limit = 0;  // 0: none
    uint64_t free = 0;
    uint64_t used = 0;
    uint64_t reserve = 0;
    QString path;
    std::vector<int> allowedChannels;  // these count from 1

    // Writable, without a limit, for every channel.
    static FolderInfo ForAllChannels(const QString& path, int channelCount) {
        FolderInfo folder{.path = path};
        for (int number = 1; number <= channelCount; ++number)
            folder.allowedChannels.push_back(number);
        return folder;
    }
};

enum class RecordKind { Video = 0, Motion = 1, Alarm = 2, Detection = 3 };

// Whole minutes: from hh:mm:00.000 to hh:mm:59.999.
struct RecordPeriod {
    FileTime start;
    FileTime stop;

    bool operator==(const RecordPeriod&) const = default;
};
using VornResultList = std::vector<RecordPeriod>;

struct RecordEvent {
    FileTime time;
    uint8_t state = 0;  // the event frame's first byte: 0 ended, else started

    bool operator==(const RecordEvent&) const = default;
};

// In place of one event frame type.
constexpr FrameType kMotionAndAlarm{0};

// For HasRecord.
constexpr int kAnyHour = -1;
constexpr int kAnyMinute = -1;

}  // namespace VornStorage

using VornStorage::FolderInfo;
using VornStorage::RecordEvent;
using VornStorage::RecordKind;
using VornStorage::RecordPeriod;
using VornStorage::StoreOptions;
using VornStorage::VornResultList;

}  // namespace kelvo
