#pragma once

#include "bench/soak/Incidents.h"
#include "core/storage/StorageTypes.h"

namespace kelvo::bench {

using Steady = std::chrono::steady_clock;

// The recorder stamps frames with the local wall-clock time; the soak notes its own moments alike.
FileTime Now();

// Reads back what the recorder stored, piece by piece, and judges each gap between two stored pictures
// of a channel: inside an outage it measures how much the outage cost, outside it counts what is missing.
class StoreCheck {
public:
    // `begun`: when the recorder first started.
    StoreCheck(std::vector<FolderInfo> folders, const CameraGroups& cameras, FileTime begun);

    // Before the frames around it are read.
    void AddOutage(const Outage& outage) { outages_.push_back(outage); }
    // The frames stored after those read before, up to `to`.
    void ReadUntil(FileTime to);

    // `stopped`: when the recorder was told to stop.
    void Judge(Report& report, FileTime stopped) const;
    // A picture was missing, damaged or out of time outside the outages.
    bool Faulted() const { return damaged_ + missing_ + breaks_ > 0; }

private:
    struct Seen {
        FileTime time;
        std::optional<ClipPlace> place;
    };

    void Judge(int channel, const Seen& before, const Seen& after);
    void Resumed(FileTime start, FileTime firstPicture);

    const std::vector<FolderInfo> folders_;
    const CameraGroups& cameras_;
    std::vector<Outage> outages_;
    const FileTime begun_;
    std::array<std::optional<Seen>, kCameras> last_;
    Incidents incidents_;

    int stored_ = 0;
    int damaged_ = 0;
    int missing_ = 0;
    int breaks_ = 0;
    Ticks killCost_{};                       // from the last stored picture to the kill
    std::map<FileTime, Ticks> resumptions_;  // for each start, to the last channel's first stored picture
    Ticks dropCost_{};                       // from the last stored picture to a camera's drop
    Ticks cameraReturn_{};                   // from a camera's return to its first stored picture
};

}  // namespace kelvo::bench
