#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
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

// A client is never told how the camera's outputs switch: it sends what it believes, which is the
// default until it has sent other values itself. Only values that differ from those are its setting;
// else it switches the outputs that it has clicked, and the camera's own modes and times hold.
class OutputBeliefs {
public:
    // Those that the client's connection believes, and now these.
    sys_camera_set Exchange(const ConnectionId& client, int channel, const sys_camera_set& sent) {
        return std::exchange(believed_[{client, channel}], sent);
    }
    void Forget(const ConnectionId& client) {
        std::erase_if(believed_, [&](const auto& entry) { return entry.first.first == client; });
    }

private:
    std::map<std::pair<ConnectionId, int>, sys_camera_set> believed_;
};

// In delay mode a client sets on the output that it clicks; else it turns it over.
optolink::OutputSwitch Clicked(const sys_camera_set& believed, const sys_camera_set& sent) {
    optolink::OutputSwitch clicked;
    for (size_t output = 0; output < clicked.states.size(); ++output) {
        const bool on = sent.OutputState[output];
        if (believed.OutputMode == kDelaySwitch ? on : on != believed.OutputState[output])
            clicked.states[output] = on;
    }
    return clicked;
}

// The live window's output buttons send this too, so only changed reactions are worth a save.
// A client with the right to set them sends the event reactions with every click.
void TakeReactions(LocalSite& site, const CommandCall& call, const sys_camera_set& sent) {
    const int channel = call.Channel();
    if (!call.Has(Right::Setting) ||
        OutputBlock::Reactions(sent) == OutputBlock::Reactions(site.Store().Cameras()->at(channel)))
        return call.Reply();
    const auto edit = [sent](ChannelSettings& settings) {
        OutputBlock::Reactions(settings.camera) = OutputBlock::Reactions(sent);
    };
    site.Settings().ApplyRemoteChannel(channel, edit, ReplyIfSaved(call));
}

void HandleSetGPIO(LocalSite& site, OutputBeliefs& beliefs, const CommandCall& call, OutputBlock block) {
    sys_camera_set& sent = block.camera;
    if (!IsSound(sent))
        return;
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;

    const int channel = call.Channel();
    const sys_camera_set believed = beliefs.Exchange(call.From().Client, channel, sent);
    // A client that comes back with a choice that it made before sets nothing anew.
    const auto stored = site.Store().Cameras();
    if (fields::OutputTiming(believed) != fields::OutputTiming(sent) &&
        fields::OutputTiming(stored->at(channel)) != fields::OutputTiming(sent)) {
        site.Settings().SetOutputs(channel, sent);
    } else if (const optolink::OutputSwitch clicked = Clicked(believed, sent);
               clicked != optolink::OutputSwitch()) {
        // A switch that the camera did not make gets no answer, so that the client does not show it as made.
        const auto switched = [&site, call, sent](bool taken) {
            if (taken)
                TakeReactions(site, call, sent);
        };
        return site.Settings().SwitchOutputs(channel, sent.OutputState, clicked, switched);
    }
    TakeReactions(site, call, sent);
}

}  // namespace

void ServeOutputs(NetCommandFP& service, LocalSite& site) {
    auto& beliefs = service.Keep<OutputBeliefs>();
    service.On<OutputBlock>(Command::SetGPIO,
                            std::bind_front(HandleSetGPIO, std::ref(site), std::ref(beliefs)));
    service.OnClientDisconnected([&beliefs](const Connect_Info& gone) { beliefs.Forget(gone.Client); });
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
