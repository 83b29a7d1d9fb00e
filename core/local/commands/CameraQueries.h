#pragma once

#include "core/commands/CameraBlocks.h"
#include "core/local/LocalSite.h"
#include "core/local/commands/CommandTimerThread.h"

namespace kelvo::VORN_NET {

// Asks cameras on behalf of clients, each camera on a thread of its own. For the GUI thread.
class CameraQueries {
public:
    // The channel's settings with what the camera has told, or with the values of a failed read.
    using Answer = std::function<void(const ChannelSettings&)>;

    explicit CameraQueries(LocalSite& site) : site_(site), threads_(site.ChannelCount()) {}

    // These come after the saves asked for before. The recorder takes over what a camera has told.
    void ReadGeneral(int channel, Answer answer);
    void ReadMotion(int channel, Answer answer);
    void ReadPtz(int channel, Answer answer);

    void ReadDetections(int channel, std::function<void(const std::vector<detect_info>&)> answer);

private:
    // `read` tells whether the camera has answered.
    template <class Block>
    void Read(int channel, bool (*read)(CCamera&, ChannelSettings&), Answer answer);

    LocalSite& site_;
    std::vector<CommandTimerThread> threads_;
};

// Whether the PTZ settings are those that an answer holds when the camera gave none.
bool IsFailedPtzRead(const ChannelSettings& settings);

}  // namespace kelvo::VORN_NET
