#include "core/site/EventActions.h"

#include "core/config/ActionTexts.h"

namespace kelvo {
namespace {

void FillSound(event_message& block, const QString& parameter) {
    const SoundAction sound = SoundAction::Parse(parameter, SoundKind::File);
    block.Sound = true;
    block.SoundTimer = sound.seconds;
    block.SoundType = sound.kind;
    block.SoundFile = sound.file;
}

void FillPopUp(event_message& block, const QString& parameter) {
    const PopUpAction popUp = PopUpAction::Parse(parameter, -1);
    block.PopupChannel = popUp.channel;
    block.PopupTimer = popUp.seconds;
}

event_message BlockOf(const ActionMap& actions) {
    event_message block{.Mail = actions.contains(ActionType::SendMail)};
    for (const auto& [type, parameter] : actions) {
        if (type == ActionType::PlaySound) {
            FillSound(block, parameter);
        } else if (type == ActionType::PopUp) {
            FillPopUp(block, parameter);
        } else if (type == ActionType::GoToPreset) {
            block.GoToPreset = true;
            block.PresetSteps = parameter;
        }
    }
    return block;
}

}  // namespace

event_message ActionsFor(const ChannelEvent& event, const sys_camera_set& camera) {
    if (event.kind == EventKind::Motion) {
        event_message block = camera.Motion;
        block.PopupChannel = block.Popup ? event.channel : -1;
        block.GoToPreset = false;
        return block;
    }
    if (event.kind == EventKind::AlarmInput) {
        const auto input = camera.AlarmActions.find(event.detail);
        return input != camera.AlarmActions.end() ? BlockOf(input->second) : event_message{};
    }
    const auto detection = camera.Detections.find(DetectType(event.detail));
    return detection != camera.Detections.end() ? BlockOf(detection->second.Actions) : event_message{};
}

std::vector<PresetStep> ParsePresetSteps(const QString& steps) {
    std::vector<PresetStep> parsed;
    for (const PresetAction::Item& item : PresetAction::Parse(steps).items) {
        if (const std::optional<int> preset = item.Number())
            parsed.push_back({item.channel, *preset});
    }
    return parsed;
}

}  // namespace kelvo
