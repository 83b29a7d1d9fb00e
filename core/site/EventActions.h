#pragma once

#include "core/config/CameraSettings.h"
#include "core/site/LiveSource.h"

namespace kelvo {

// What is to happen when `event` begins. Each event gets a block of its own.
event_message ActionsFor(const ChannelEvent& event, const sys_camera_set& camera);

struct PresetStep {
    int channel;  // 0-based, and not checked
    int preset;

    bool operator==(const PresetStep&) const = default;
};

// The complete entries of a run of "Ch=<1-based channel>&Start=<preset>;".
std::vector<PresetStep> ParsePresetSteps(const QString& steps);

}  // namespace kelvo
