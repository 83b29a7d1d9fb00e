#include "core/local/events/EventActions.h"

#include <QRegularExpression>

namespace kelvo {
namespace {

int NumberAfter(const QString& key, const QString& text, int fallback) {
    const QRegularExpressionMatch match = QRegularExpression(key + R"((-?\d*))").match(text);
    return match.hasMatch() ? match.captured(1).toInt() : fallback;
}

void FillSound(event_message& block, const QString& parameter) {
    // The file's name is free text, in which no key is to be looked for.
    const QString numbers = parameter.section("File=", 0, 0);
    block.Sound = true;
    block.SoundTimer = NumberAfter("Life=", numbers, 0);
    block.SoundType = SoundKind(NumberAfter("Method=", numbers, int(SoundKind::File)));
    block.SoundFile = parameter.section("File=", 1);
}

void FillPopUp(event_message& block, const QString& parameter) {
    block.PopupChannel = std::max(NumberAfter("^Ch=", parameter, 0), 0) - 1;
    block.PopupTimer = NumberAfter("&Life=", parameter, 0);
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
    static const QRegularExpression kStep(R"(Ch=(\d+)[^;]*?Start=(\d+)[^;]*;)");
    std::vector<PresetStep> parsed;
    for (const QRegularExpressionMatch& step : kStep.globalMatch(steps))
        parsed.push_back({step.captured(1).toInt() - 1, step.captured(2).toInt()});
    return parsed;
}

}  // namespace kelvo
