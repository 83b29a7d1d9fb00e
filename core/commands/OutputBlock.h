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

// Of "AckCameraSet_Output_State": how the recorder holds a channel's outputs now. In delay mode, and for
// an output whose relay pulses by itself, the state is the one at rest. The contacts are the recorder's
// own setting, which no request sets; they tell which state is on. Last, the outputs whose states the
// recorder does not know (their states then read on); a recorder before them sends none.
struct OutputStateBlock {
    int32_t mode = 0;
    int32_t interval = 0;
    std::array<bool, sys_camera_set::kOutputCount> states{};
    std::array<bool, sys_camera_set::kOutputCount> normallyClosed{};
    std::optional<std::array<bool, sys_camera_set::kOutputCount>> unknown;

    std::array<bool, sys_camera_set::kOutputCount> Unknown() const {
        return unknown.value_or(decltype(states){});
    }

    bool operator==(const OutputStateBlock&) const = default;
};

void Fields(auto& io, MaybeConst<OutputStateBlock> auto& block) {
    io(block.mode, block.interval);
    std::apply(io, block.states);
    std::apply(io, block.normallyClosed);
    io(block.unknown);
}

// What an output's label showed as it was clicked: a click on "ON" switches the output off, on "OFF" on,
// and on "Trigger" pulses it.
enum class OutputShown : int32_t { Off = 0, On = 1, Pulse = 2 };

// Of "SetOutputClick": one output, 0 to 3, and what its label showed.
struct OutputClickBlock {
    int32_t output = 0;
    OutputShown shown = OutputShown::Off;

    bool IsSound() const {
        return output >= 0 && output < sys_camera_set::kOutputCount && shown >= OutputShown::Off &&
               shown <= OutputShown::Pulse;
    }
};

void Fields(auto& io, MaybeConst<OutputClickBlock> auto& block) {
    io(block.output, block.shown);
}

// Of "AckOutputClick" and "AckOutputTiming": whether the recorder carried it out, and the outputs as they
// stand after it. A click that is not carried out switches nothing.
struct OutputsAfter {
    bool isCarriedOut = false;
    OutputStateBlock outputs;
};

void Fields(auto& io, MaybeConst<OutputsAfter> auto& block) {
    io(block.isCarriedOut);
    Fields(io, block.outputs);
}

// Of "SetOutputTiming": the I/O page's mode and interval, and its reactions, without states.
struct OutputTimingBlock {
    sys_camera_set camera;
};

void Fields(auto& io, MaybeConst<OutputTimingBlock> auto& block) {
    io(block.camera.OutputMode, block.camera.OutputInterval);
    std::apply(io, OutputBlock::Reactions(block.camera));
}

}  // namespace kelvo::VORN_NET
