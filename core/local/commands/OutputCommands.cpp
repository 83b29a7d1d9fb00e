#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/local/commands/Families.h"
#include "core/local/settings/CameraWrites.h"

namespace kelvo::VORN_NET {
namespace {

constexpr int kNoOutputs = -1;  // an OutputMode

SettingsService::Done ReplyIfSaved(const CommandCall& call) {
    return [call](const Status& saved) {
        if (saved)
            call.Reply();
    };
}

bool IsSound(const sys_camera_set& camera) {
    return camera.OutputMode >= kNoOutputs && camera.OutputMode <= kDelaySwitch &&
           camera.OutputInterval >= 0 && camera.Alarm.PresetPoint >= 0 &&
           camera.Alarm.PresetPoint < kPresetSlots;
}

// The live window's output buttons send this too, so only changed reactions are worth a save.
void HandleSetGPIO(LocalSite& site, const CommandCall& call, OutputBlock block) {
    sys_camera_set& sent = block.camera;
    if (!IsSound(sent))
        return;
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;

    const int channel = call.Channel();
    site.Settings().SetOutputs(channel, sent);
    const auto stored = site.Store().Cameras();
    if (!call.Has(Right::Setting) ||
        OutputBlock::Reactions(std::as_const(sent)) == OutputBlock::Reactions(stored->at(channel)))
        return call.Reply();
    const auto edit = [sent](ChannelSettings& settings) {
        OutputBlock::Reactions(settings.camera) = OutputBlock::Reactions(sent);
    };
    site.Settings().ApplyRemoteChannel(channel, edit, ReplyIfSaved(call));
}

}  // namespace

void ServeOutputs(NetCommandFP& service, LocalSite& site) {
    service.On<OutputBlock>(Command::SetGPIO, std::bind_front(HandleSetGPIO, std::ref(site)));
    service.On(Command::GetCameraSet_Output_Num, [&site](const CommandCall& call) {
        call.Reply(site.Live().Camera(call.Channel()).GetOutputCount());
    });
    service.On(Command::GetCameraSet_Input_Num, [&site](const CommandCall& call) {
        call.Reply(site.Live().Camera(call.Channel()).GetInputCount());
    });
    service.On<AlarmActionsBlock>(
        Command::SetAlarmActions, [&site](const CommandCall& call, const AlarmActionsBlock& block) {
            if (auto touched = block.AppliedTo(*site.Store().Cameras()))
                site.Settings().ApplyRemoteDetections(std::move(*touched), ReplyIfSaved(call));
        });
}

}  // namespace kelvo::VORN_NET
