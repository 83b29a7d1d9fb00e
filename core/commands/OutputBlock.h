#pragma once

#include "core/config/CameraSettings.h"
#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {

// Of "SetGPIO": a channel's outputs, and its reactions to motion and to alarm inputs.
struct OutputBlock {
    sys_camera_set camera;

    static auto Outputs(auto& camera) {
        return std::tie(camera.OutputMode, camera.OutputInterval, camera.OutputState);
    }
    static auto Reaction(auto& event) {
        return std::tie(event.Mail, event.Sound, event.SoundTimer, event.SoundType, event.SoundFile,
                        event.Popup, event.PopupTimer);
    }
    static auto Reactions(auto& camera) {
        return std::tuple_cat(Reaction(camera.Motion), Reaction(camera.Alarm),
                              std::tie(camera.Alarm.GoToPreset, camera.Alarm.PresetPoint));
    }
};

void Fields(auto& io, MaybeConst<OutputBlock> auto& block) {
    std::apply(io, OutputBlock::Outputs(block.camera));
    std::apply(io, OutputBlock::Reactions(block.camera));
}

}  // namespace kelvo::VORN_NET
