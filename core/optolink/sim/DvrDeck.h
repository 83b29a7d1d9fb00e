#pragma once

#include "core/optolink/EventFrames.h"
#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// The recorder inside a simulated device. It always holds the last day, on `disks` disks.
class DvrDeck {
public:
    DvrDeck(int channels, int disks) : channels_(channels), disks_(disks) {}

    // False when there is no recorder, or not the channel.
    bool Take(const DvrCommand& command, FileTime now);
    void Advance(Ticks span, FileTime now);

    int Channel() const { return channel_; }
    FileTime Position() const { return position_; }
    // Null without disks.
    FramePtr StatusFrame(FileTime now) const;

    std::optional<RemoteDiskInfo> DiskInfo(FileTime now) const;
    std::optional<std::vector<Cgi_EventInfo>> Events(int disk, FileTime now) const;

private:
    int channels_;
    int disks_;
    int channel_ = 0;
    PlayState state_ = PlayState::Live;
    int speed_ = 1;
    FileTime position_;
};

}  // namespace kelvo::optolink
