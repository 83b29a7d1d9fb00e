#pragma once

#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// What the detection set-up borrows from its program.
struct DetectionTools {
    // The decoded live stream, with the channel's detectors.
    std::function<std::shared_ptr<VornFilterObj>(int channel)> liveFilter;
    SoundDevices& sound;
};

}  // namespace kelvo
