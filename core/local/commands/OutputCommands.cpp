#include <QCoreApplication>
#include <QTimer>

#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
#include "core/local/commands/Families.h"
#include "core/local/settings/CameraWrites.h"
#include "core/site/ChannelLine.h"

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

using States = std::array<bool, sys_camera_set::kOutputCount>;

// A client is never told how the camera's outputs switch: it sends what it believes, which is the
// default until it has sent other values itself. Only values that differ from those are its setting;
// else it switches the outputs that it has clicked, and the camera's own modes and times hold.
//
// What a connection believes of the states is what it last sent, where a pulse that it asked for counts
// as over: so its next click differs from that in the output clicked alone, whatever came between. A
// switch that the camera refused is not acknowledged, which the client cannot tell from an answer that
// was lost; so the belief stays what was sent, and a click that repeats it unchanged asks again for what
// was refused.
struct OutputBelief {
    sys_camera_set sent;
    optolink::OutputSwitch refused;  // asked for by this connection, and not made
    bool hasSent = false;            // else `sent` holds the record's defaults
};

class OutputBeliefs {
public:
    OutputBelief* Find(const ConnectionId& client, int channel) {
        const auto found = believed_.find({client, channel});
        return found != believed_.end() ? &found->second : nullptr;
    }
    OutputBelief& Of(const ConnectionId& client, int channel) { return believed_[{client, channel}]; }
    void Forget(const ConnectionId& client) {
        std::erase_if(believed_, [&](const auto& entry) { return entry.first.first == client; });
    }

private:
    std::map<std::pair<ConnectionId, int>, OutputBelief> believed_;
};

// A client in delay mode sets on the output that it clicks, and each such click pulses it; else the
// click turns over what the client believed.
optolink::OutputSwitch Changed(const OutputBelief& believed, const sys_camera_set& sent) {
    optolink::OutputSwitch clicked;
    for (size_t output = 0; output < clicked.states.size(); ++output) {
        const bool on = sent.OutputState[output];
        if (sent.OutputMode == kDelaySwitch ? on : on != believed.sent.OutputState[output])
            clicked.states[output] = on;
    }
    return clicked;
}

// Only the last block sent again, unchanged, asks again: a save that brings a mode and time which the
// recorder already holds asks for nothing.
optolink::OutputSwitch Clicked(const OutputBelief& believed, const sys_camera_set& sent) {
    const optolink::OutputSwitch clicked = Changed(believed, sent);
    if (clicked == optolink::OutputSwitch() && sent.OutputMode != kDelaySwitch &&
        fields::OutputTiming(sent) == fields::OutputTiming(believed.sent) &&
        OutputBlock::Reactions(sent) == OutputBlock::Reactions(believed.sent))
        return believed.refused;
    return clicked;
}

// The states that the recorder notes: its own, with those clicked switched.
States Switched(const States& noted, const optolink::OutputSwitch& clicked) {
    States states = noted;
    for (size_t output = 0; output < states.size(); ++output) {
        if (clicked.states[output])
            states[output] = *clicked.states[output];
    }
    return states;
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

// A new mode brings every output to rest, as pulses end and a latched output must not start to pulse,
// nor one that pulses stay latched. A new time alone switches what the client changed with it, as a
// click does; our client sends the states that it believes, and so switches nothing. Outputs brought
// to rest leave what the client believes as it was, so that its next click still differs from that in
// the output clicked alone; but in delay mode, as after any click in it, the client believes all off.
// A switch refused before them is not asked again by a later click: the output is at rest now.
void SetTiming(LocalSite& site, OutputBelief& believed, int channel, const sys_camera_set& sent) {
    sys_camera_set outputs = site.Store().Cameras()->at(channel);
    if (outputs.OutputMode != kDelaySwitch && sent.OutputMode != kDelaySwitch) {
        outputs.OutputState = Switched(outputs.OutputState, Changed(believed, sent));
        believed.sent.OutputState = sent.OutputState;
    } else {
        outputs.OutputState = outputs.OutputIsNC;
        believed.refused = {};
    }
    fields::OutputTiming(outputs) = fields::OutputTiming(sent);
    const States states = sent.OutputMode == kDelaySwitch ? States{} : believed.sent.OutputState;
    believed.sent = sent;
    believed.sent.OutputState = states;
    site.Settings().SetOutputs(channel, outputs);
}

constexpr int kLongestPulse = 60;  // seconds, as the set-up offers

// The pulses that the recorder ends itself, as the camera's relays latch: after their interval, or at
// the recorder's stop, unless the output has been switched again since.
class Pulses : public QObject {
public:
    explicit Pulses(LocalSite& site) : site_(site) {
        // The cameras' links close right after, and give the writes that wait a moment to leave; nothing
        // here waits for a camera, so that one that does not answer holds up no stop.
        if (const QCoreApplication* application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, [this] {
                for (const auto& [output, mark] : std::exchange(ending_, {}))
                    End(output.first, output.second, mark);
            });
    }

    // The mark of a switch of `output` that starts now: a pulse before it is over.
    uint64_t Start(int channel, size_t output) {
        ending_.erase({channel, output});
        return ++marks_[{channel, output}];
    }
    void EndAfter(int channel, size_t output, uint64_t mark, int seconds) {
        ending_[{channel, output}] = mark;
        QTimer::singleShot(std::chrono::seconds(std::clamp(seconds, 1, kLongestPulse)), this,
                           [this, channel, output, mark] {
                               const auto ending = ending_.find({channel, output});
                               if (ending == ending_.end() || ending->second != mark)
                                   return;
                               ending_.erase(ending);
                               End(channel, output, mark);
                           });
    }

private:
    void End(int channel, size_t output, uint64_t mark) {
        const auto cameras = site_.Store().Cameras();
        const sys_camera_set& now = cameras->at(channel);
        if (marks_[{channel, output}] != mark || now.OutputMode == kDelaySwitch || !now.OutputState[output])
            return;
        States wanted = now.OutputState;
        wanted[output] = false;
        optolink::OutputSwitch off;
        off.states[output] = false;
        site_.Settings().SwitchOutputs(channel, wanted, off);
    }

    LocalSite& site_;
    std::map<std::pair<int, size_t>, uint64_t> marks_;
    std::map<std::pair<int, size_t>, uint64_t> ending_;  // the pulses under way, by their marks
};

void HandleSetGPIO(LocalSite& site, OutputBeliefs& beliefs, Pulses& pulses, const CommandCall& call,
                   OutputBlock block) {
    sys_camera_set& sent = block.camera;
    if (!IsSound(sent))
        return;
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;

    const int channel = call.Channel();
    OutputBelief& believed = beliefs.Of(call.From().Client, channel);
    const auto stored = site.Store().Cameras();
    const sys_camera_set& held = stored->at(channel);
    // Our client's save carries the states that its clicks leave, so it switches no output, and the mode
    // and time chosen, which differ from those that it last sent. Its click switches one output, or
    // sends the last block again unchanged to ask again for a switch that may not have been made. So a
    // block that switches none is a save unless it repeats the last one; on a new connection, where the
    // client and the recorder both start from the record's defaults, it is a save even where it brings
    // those, whatever the recorder holds. A block that switches outputs is a setting only where its mode
    // and time are new to both ends: a client that comes back with a choice that it made before sets
    // nothing anew.
    const bool isNew = fields::OutputTiming(held) != fields::OutputTiming(sent);
    const bool isOwn = fields::OutputTiming(believed.sent) == fields::OutputTiming(sent);
    const bool switchesNone = Changed(believed, sent) == optolink::OutputSwitch();
    const bool hasSent = std::exchange(believed.hasSent, true);
    const bool repeats = switchesNone && isOwn && hasSent;
    if (isNew && (switchesNone ? !repeats : !isOwn)) {
        SetTiming(site, believed, channel, sent);
        return TakeReactions(site, call, sent);
    }

    const optolink::OutputSwitch clicked = Clicked(believed, sent);
    believed.sent = sent;
    if (sent.OutputMode == kDelaySwitch)
        believed.sent.OutputState = {};
    for (size_t output = 0; output < clicked.states.size(); ++output) {
        if (clicked.states[output])
            believed.refused.states[output].reset();
    }
    if (clicked == optolink::OutputSwitch())
        return TakeReactions(site, call, sent);

    // Where a click comes in another mode than the camera's outputs have, another party has changed the
    // mode since: the output clicked pulses, as no click may latch a relay that pulses, nor one whose
    // button showed that it pulses. Where the relays latch, the recorder ends the pulse after the click's
    // interval, unless the output has been switched or the mode changed since.
    const bool heldPulses = held.OutputMode == kDelaySwitch;
    const bool isForeign = held.OutputMode != kNoOutputs && sent.OutputMode != held.OutputMode;
    const bool pulsesHere = isForeign && !heldPulses;
    optolink::OutputSwitch switching = clicked;
    std::vector<std::pair<size_t, uint64_t>> marks;
    for (size_t output = 0; output < clicked.states.size(); ++output) {
        if (!clicked.states[output])
            continue;
        if (isForeign)
            switching.states[output] = true;
        marks.emplace_back(output, pulses.Start(channel, output));
        if (pulsesHere)
            pulses.EndAfter(channel, output, marks.back().second, sent.OutputInterval);
    }
    // A switch that the camera did not make gets no answer, so that the client does not show it as made;
    // nor does a click that the camera carries out as a pulse, which the client shows as switched over.
    const States wanted = heldPulses ? held.OutputState : Switched(held.OutputState, switching);
    const auto switched = [&site, &beliefs, call, sent, clicked, marks, heldPulses, isForeign](bool taken) {
        const int channel = call.Channel();
        for (const auto& [output, mark] : marks) {
            if (!taken || !isForeign)
                break;
            site.Logs().WriteLog(
                LogKind::System,
                ChannelLine(channel, QString("Output %1 was pulsed, as its camera's outputs are "
                                             "not set to the mode of the click")
                                         .arg(output + 1)));
        }
        if (taken && !(isForeign && heldPulses))
            return TakeReactions(site, call, sent);
        // A switch that is asked for again by a click that repeats the block: a pulse is asked for anew
        // by each click in its own mode.
        OutputBelief* believed = beliefs.Find(call.From().Client, channel);
        if (believed && sent.OutputMode != kDelaySwitch) {
            for (size_t output = 0; output < clicked.states.size(); ++output) {
                if (clicked.states[output])
                    believed->refused.states[output] = clicked.states[output];
            }
        }
    };
    site.Settings().SwitchOutputs(channel, wanted, switching, switched);
}

}  // namespace

void ServeOutputs(NetCommandFP& service, LocalSite& site) {
    auto& beliefs = service.Keep<OutputBeliefs>();
    auto& pulses = service.Keep<Pulses>(site);
    service.On<OutputBlock>(Command::SetGPIO, std::bind_front(HandleSetGPIO, std::ref(site),
                                                              std::ref(beliefs), std::ref(pulses)));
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
