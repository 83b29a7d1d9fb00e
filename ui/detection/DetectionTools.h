#pragma once

#include "core/site/EventReport.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// What the detection set-up borrows from its program.
struct DetectionTools {
    // A trial runs for as long as it is held, and reports on the GUI thread.
    using Trial = std::shared_ptr<void>;
    using TrialSink = std::function<void(const EventReport&)>;

    // The decoded live stream, with the channel's detectors.
    std::function<std::shared_ptr<VornFilterObj>(int channel)> liveFilter;
    SoundDevices& sound;
    // Without it a simulation has no result.
    std::function<Trial(const detect_info&, TrialSink)> startTrial;
};

}  // namespace kelvo
