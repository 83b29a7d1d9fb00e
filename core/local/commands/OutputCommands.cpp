#include <QCoreApplication>
#include <QTimer>

#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
#include "core/foundation/BackgroundWork.h"
#include "core/local/commands/Families.h"
#include "core/local/commands/OutputPulses.h"
#include "core/local/commands/OutputRules.h"
#include "core/local/settings/CameraWrites.h"
#include "core/platform/Files.h"
#include "core/site/ChannelLine.h"
#include "core/video/camera/ClickFate.h"

namespace kelvo::VORN_NET {

using States = std::array<bool, sys_camera_set::kOutputCount>;

const OutputRule& RuleFor(bool blockPulses, bool heldPulses, bool asksOn, bool heldOn) {
    const auto rule = std::ranges::find_if(kOutputRules, [&](const OutputRule& row) {
        return row.blockPulses == blockPulses && row.heldPulses == heldPulses && row.asksOn == asksOn &&
               row.heldOn == heldOn;
    });
    return rule != std::end(kOutputRules) ? *rule : kOutputRules[0];
}

BlockEffect EffectOf(const sys_camera_set& held, const sys_camera_set& sent,
                     const std::array<bool, sys_camera_set::kOutputCount>& latchedBefore,
                     const OutputStateBlock* told) {
    const bool blockPulses = sent.OutputMode == kDelaySwitch;
    const bool heldPulses = held.OutputMode == kDelaySwitch;
    // A block in the mode told is made from the told states, whatever its interval: a save of a new
    // interval carries the told states too.
    const bool isFromTold = told && told->mode == sent.OutputMode;
    BlockEffect effect;
    bool asks = false;
    for (size_t output = 0; output < effect.outputs.size(); ++output) {
        const bool rest = held.OutputIsNC[output];
        const bool asksOn = blockPulses ? sent.OutputState[output] : sent.OutputState[output] != rest;
        // An output whose state the recorder does not know is switched as asked, either way, and pulsed
        // where a pulse is asked: its state reads on only so that a click brings it to rest, and it may be
        // at rest already.
        const bool isUnknown = !heldPulses && held.OutputStateUnknown[output];
        const bool heldOn =
            !heldPulses && (isUnknown ? !blockPulses && !asksOn : held.OutputState[output] != rest);
        if (!blockPulses && isFromTold && sent.OutputState[output] == told->states[output])
            continue;
        if (!blockPulses && !isFromTold && heldPulses && sent.OutputState[output] == latchedBefore[output])
            continue;
        // A pulse asked for is a click whatever the relays do now; a save in delay mode asks for none.
        asks |= blockPulses ? asksOn : isFromTold;
        effect.outputs[output] = RuleFor(blockPulses, heldPulses, asksOn, heldOn).effect;
    }
    const bool clicks = effect.Clicks() || asks;
    effect.saves = !clicks && fields::OutputTiming(held) != fields::OutputTiming(sent);
    effect.isForeign = effect.Clicks() && blockPulses != heldPulses;
    return effect;
}

namespace {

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

// The live window's output buttons send the reactions too, so only changed reactions are worth a save.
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
// nor one that pulses stay latched. A new time alone switches nothing. Whether it was stored: one that was
// not changes nothing. `carried` is told once every relay carries it, or why it was undone.
Status SetTiming(LocalSite& site, int channel, const sys_camera_set& sent, SettingsService::Done carried) {
    sys_camera_set outputs = site.Store().Cameras()->at(channel);
    if (outputs.OutputMode != sent.OutputMode)
        outputs.OutputState = fields::RestStates(outputs, sent.OutputMode);
    fields::OutputTiming(outputs) = fields::OutputTiming(sent);
    return site.Settings().SetOutputs(channel, outputs, std::move(carried));
}

// Why a save of the outputs' mode was undone, for the server log.
QString NotCarried(const Status& carried) {
    return "the camera's relays did not all take it, and the mode before was kept (" + carried.Message() +
           ")";
}

constexpr char kNotStored[] = "the outputs' mode and time could not be stored";

// The states that each channel's outputs had when they last latched.
class LatchedStates : public QObject {
public:
    explicit LatchedStates(LocalSite& site) : site_(site), latched_(site.Store().ChannelCount()) {
        for (int channel = 0; channel < std::ssize(latched_); ++channel)
            Note(channel);
        connect(&site.Settings(), &SettingsService::CameraChanged, this, &LatchedStates::Note);
    }
    const States& Of(int channel) const { return latched_.at(channel); }

private:
    void Note(int channel) {
        if (channel < 0 || channel >= std::ssize(latched_))
            return;
        const auto camera = site_.Store().Camera(channel);
        if (camera->OutputMode != kDelaySwitch)
            latched_[channel] = camera->OutputState;
    }

    LocalSite& site_;
    std::vector<States> latched_;
};

// The outputs as every click is judged against them, whichever request brings it; `asks` are those that
// the request turns over. Such an output whose pulse the recorder is to end, or whose end is on its way, is
// on now and off once that lands; one that another click's switch is on its way to is held as it was until
// the camera has taken that. Either counts as at rest and not known, so that the click switches it as asked
// either way, or pulses it anew, behind what is on its way. Found as asked and left so, it would be answered
// as made and then be otherwise.
sys_camera_set HeldForClicks(LocalSite& site, const OutputPulses& pulses, int channel, const States& asks) {
    sys_camera_set held = site.Store().Cameras()->at(channel);
    if (held.OutputMode == kDelaySwitch)
        return held;
    for (size_t output = 0; output < held.OutputState.size(); ++output) {
        if (asks[output] && (pulses.EndsAhead(channel, output) || pulses.IsSwitching(channel, output))) {
            held.OutputState[output] = held.OutputIsNC[output];
            held.OutputStateUnknown[output] = true;
        }
    }
    return held;
}

bool SwitchesOn(const BlockEffect& effect) {
    return std::ranges::any_of(effect.outputs, [](OutputEffect one) {
        return one != OutputEffect::Nothing && one != OutputEffect::SwitchOff;
    });
}

// What the recorder last told each connection of each channel's outputs: what that client's labels show,
// and so what its clicks start from.
class ToldOutputs {
public:
    void Note(const Connect_Info& to, int channel, const OutputStateBlock& block) {
        told_[{to.Client, channel}] = block;
    }
    const OutputStateBlock* Of(const Connect_Info& to, int channel) const {
        const auto told = told_.find({to.Client, channel});
        return told != told_.end() ? &told->second : nullptr;
    }
    void Forget(const Connect_Info& gone) {
        std::erase_if(told_, [&](const auto& entry) { return entry.first.first == gone.Client; });
    }

private:
    std::map<std::pair<ConnectionId, int>, OutputStateBlock> told_;
};

// How a block's request is answered: once it is carried out, with the block; and in place of that, where
// it is not carried out for a reason that its client should know.
struct Answers {
    std::function<void(const sys_camera_set& sent)> made;
    std::function<void()> notMade;
};

Answers SetGPIOAnswers(LocalSite& site, const CommandCall& call) {
    return {[&site, call](const sys_camera_set& sent) { TakeReactions(site, call, sent); },
            [call] { call.TellNotCarriedOut(); }};
}

// The recorder judges each block against what it holds (see OutputRules.h): a block that switches none
// sets the mode and time that it brings, and one that switches outputs does so in the mode that the
// relays have, as the button clicked showed.
void HandleSetGPIO(LocalSite& site, OutputPulses& pulses, const LatchedStates& latched,
                   const OutputStateBlock* told, const CommandCall& call, OutputBlock block,
                   const Answers& answers, bool isReadFirst = false) {
    sys_camera_set& sent = block.camera;
    if (!IsSound(sent))
        return;
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;

    const int channel = call.Channel();
    // What the block turns over: in delay mode, every output that it pulses; else what differs from what
    // its client was told, or, untold, from what the recorder holds, and all that a switch is on its way
    // to, which the camera will hold otherwise.
    States asks{};
    {
        const sys_camera_set now = site.Store().Cameras()->at(channel);
        for (size_t output = 0; output < asks.size(); ++output) {
            asks[output] = sent.OutputMode == kDelaySwitch ? sent.OutputState[output]
                           : told && told->mode == sent.OutputMode
                               ? sent.OutputState[output] != told->states[output]
                               : sent.OutputState[output] != now.OutputState[output] ||
                                     pulses.IsSwitching(channel, output);
        }
    }
    const sys_camera_set held = HeldForClicks(site, pulses, channel, asks);
    const BlockEffect effect = EffectOf(held, sent, latched.Of(channel), told);
    // A camera that has come on line, or started anew, may pulse where the relays are held latching, or
    // latch where they pulse: its outputs are read first, and a click that would switch one on is not
    // carried out while they cannot be read, nor once the read has taken longer than the click may wait.
    // Its client is told so in the answer's place.
    if (SwitchesOn(effect) && !isReadFirst) {
        const auto begun = std::chrono::steady_clock::now();
        const std::optional<OutputStateBlock> toldThen = told ? std::optional(*told) : std::nullopt;
        return site.Settings().WhenOutputsKnown(channel, [=, &site, &pulses, &latched](bool known) {
            const auto refuse = [&](const QString& why) {
                site.Logs().WriteLog(LogKind::System,
                                     ChannelLine(channel, "No output was switched, as " + why));
                answers.notMade();
            };
            if (call.Waited() + (std::chrono::steady_clock::now() - begun) >= kMostLineWait)
                return refuse("the read of the camera's outputs took longer than the click may wait");
            if (!known)
                return refuse("the camera's outputs have not been read since it came on line");
            HandleSetGPIO(site, pulses, latched, toldThen ? &*toldThen : nullptr, call, block, answers, true);
        });
    }
    // A save is made once the camera's relays all carry it.
    if (effect.saves) {
        const auto carried = [call, sent, answers](const Status& isCarried) {
            if (isCarried)
                return answers.made(sent);
            call.LogNotCarriedOut(NotCarried(isCarried));
            answers.notMade();
        };
        if (!SetTiming(site, channel, sent, carried)) {
            call.LogNotCarriedOut(kNotStored);
            return answers.notMade();
        }
        return;
    }
    if (!effect.Clicks())
        return answers.made(sent);

    optolink::OutputSwitch switching;
    // While a save of the mode is on its way, each relay is judged by the mode that the camera holds for it:
    // one that has not taken the saved mode is not switched, so that none latches where it is to pulse, nor
    // pulses where it is to latch.
    const bool isSaving = site.Settings().IsSavingOutputs(channel);
    States wanted = held.OutputState;
    struct Timed {
        size_t output;
        uint64_t mark;
        int seconds;
    };
    std::vector<Timed> pulsesTimed;
    std::vector<std::pair<size_t, uint64_t>> started;  // every output switched, with its mark
    bool endsPulses = false;                           // the recorder ends one of them
    for (size_t output = 0; output < effect.outputs.size(); ++output) {
        switch (effect.outputs[output]) {
            case OutputEffect::Nothing:
                continue;
            case OutputEffect::SwitchOn:
            case OutputEffect::SwitchOff:
                wanted[output] = effect.outputs[output] == OutputEffect::SwitchOn ? !held.OutputIsNC[output]
                                                                                  : held.OutputIsNC[output];
                switching.states[output] = wanted[output];
                if (effect.outputs[output] == OutputEffect::SwitchOn && isSaving)
                    switching.pulses[output] = false;
                started.emplace_back(output, pulses.Start(channel, output));
                break;
            case OutputEffect::CameraPulse: {
                const uint64_t mark = pulses.Start(channel, output);
                started.emplace_back(output, mark);
                pulses.Note(channel, output, mark, true);
                switching.states[output] = true;
                if (isSaving)
                    switching.pulses[output] = true;
                pulsesTimed.push_back({output, mark, held.OutputInterval});
                break;
            }
            case OutputEffect::RecorderPulse: {
                const uint64_t mark = pulses.Start(channel, output);
                started.emplace_back(output, mark);
                pulses.Note(channel, output, mark);
                endsPulses = true;
                // The contact leaves its rest for the pulse, a normally closed one too.
                wanted[output] = !held.OutputIsNC[output];
                switching.states[output] = wanted[output];
                if (isSaving)
                    switching.pulses[output] = false;
                pulsesTimed.push_back({output, mark, sent.OutputInterval});
                break;
            }
        }
        if (effect.isForeign) {
            site.Logs().WriteLog(
                LogKind::System,
                ChannelLine(channel, QString("Output %1 was pulsed, as its camera's outputs are "
                                             "not set to the mode of the click")
                                         .arg(output + 1)));
        }
    }
    // A switch that the camera refused, or that was not sent, is answered as not made; one that the camera
    // did not answer gets no answer, as it may have been made, and the client says so.
    // A pulse's interval runs from the camera's answer, as a camera that is slow to take the switch opens
    // the door as late; one that did not answer may have switched all the same.
    // The switch is the click's: one that its camera's queue holds until after the client gave it up is
    // not made, and its fate tells the client so.
    // The pulses that the switch ends are kept until the camera has taken it.
    const auto settle = [&pulses, channel, started](bool isTaken) {
        for (const auto& [output, mark] : started) {
            if (isTaken)
                pulses.Taken(channel, output, mark);
            else
                pulses.NotTaken(channel, output, mark);
        }
    };
    const auto send = [&site, &pulses, call, sent, wanted, switching, pulsesTimed, answers, settle] {
        const auto isGivenUp = std::make_shared<std::atomic<bool>>(false);
        const auto fate = std::make_shared<ClickFate>(call.GivenUpAt(), [call, isGivenUp](bool isSent) {
            *isGivenUp = !isSent;
            if (!isSent)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [call] {
                    call.RefuseAsLate("its camera's queue held it until after its client had given it up");
                });
        });
        const ClickFate::Scope click(fate);
        site.Settings().SwitchOutputs(
            call.Channel(), wanted, switching,
            [&site, &pulses, call, sent, pulsesTimed, answers, isGivenUp,
             settle](const OutputOutcome& outcome) {
                for (const Timed& pulse : pulsesTimed)
                    pulses.EndAfter(call.Channel(), pulse.output, pulse.mark, pulse.seconds);
                settle(outcome.kind == OutputOutcome::Switched);
                switch (outcome.kind) {
                    case OutputOutcome::Switched:
                        return answers.made(sent);
                    case OutputOutcome::NotConfirmed:
                        site.Logs().WriteLog(LogKind::System,
                                             ChannelLine(call.Channel(),
                                                         "The camera did not answer a switch "
                                                         "of its outputs, which may have been "
                                                         "made"));
                        return;
                    case OutputOutcome::NotSent:
                    case OutputOutcome::HeldBack:
                        // One that its camera's queue gave up has been answered so.
                        if (*isGivenUp)
                            return;
                        break;
                    case OutputOutcome::Refused:  // the camera's reason is in the log
                    case OutputOutcome::NotMade:
                        break;
                }
                answers.notMade();
            });
        if (!fate->IsUsed())
            return;
        // One that still waits in its camera's queue when its client gives it up is told so then, and
        // never sent after.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(fate->GivenUpAt() - ClickFate::Clock::now());
        QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), QCoreApplication::instance(),
                           [waiting = std::weak_ptr(fate)] {
                               if (const auto fate = waiting.lock())
                                   fate->Tell(false);
                           });
    };
    // A pulse that the recorder ends is on disk before its relay is switched, so that a crash leaves no
    // door open; one that cannot be noted is not made. Every switch waits for the file as it stands, so
    // that the switches reach the camera in the order of their clicks.
    pulses.Save([&site, &pulses, call, pulsesTimed, answers, send, settle, endsPulses,
                 stops = pulses.Stops()](bool written) {
        const bool isStopping = pulses.Stops() != stops;
        if ((written || !endsPulses) && !isStopping)
            return send();
        for (const Timed& pulse : pulsesTimed)
            pulses.Unnote(call.Channel(), pulse.output, pulse.mark);
        settle(false);
        pulses.Save();
        site.Logs().WriteLog(
            LogKind::System,
            ChannelLine(call.Channel(), isStopping ? "No output was switched, as the recorder "
                                                     "is stopping"
                                                   : "No output was switched, as its pulse could "
                                                     "not be noted on disk"));
        answers.notMade();
    });
}

}  // namespace

// What the recorder holds is what it last switched, with pulses at rest once they end.
OutputStateBlock HeldOutputs(LocalSite& site, int channel) {
    const auto cameras = site.Store().Cameras();
    const sys_camera_set& held = cameras->at(channel);
    const bool pulses = held.OutputMode == kDelaySwitch;
    return {held.OutputMode, held.OutputInterval, pulses ? held.OutputIsNC : held.OutputState,
            held.OutputIsNC,
            pulses ? std::array<bool, sys_camera_set::kOutputCount>{} : held.OutputStateUnknown};
}

namespace {

constexpr int kOnOffSwitch = 0;  // an OutputMode

// A click names its output and what its label showed; the recorder makes the block that does that to the
// outputs as it holds them, and judges it as any other (see OutputRules.h): in the mode that the relays
// have, whatever another party changed since the label was read.
OutputBlock ClickBlock(const sys_camera_set& held, const OutputClickBlock& click, OutputStateBlock& from) {
    OutputBlock block{held};
    sys_camera_set& sent = block.camera;
    const auto output = size_t(click.output);
    from = {kOnOffSwitch,
            held.OutputInterval,
            held.OutputMode == kDelaySwitch ? held.OutputIsNC : held.OutputState,
            held.OutputIsNC,
            {}};
    if (click.shown == OutputShown::Pulse) {
        sent.OutputMode = kDelaySwitch;
        sent.OutputState = {};
        sent.OutputState[output] = true;
    } else {
        sent.OutputMode = kOnOffSwitch;
        sent.OutputState = from.states;
        const bool asksOn = click.shown == OutputShown::Off;
        sent.OutputState[output] = asksOn != held.OutputIsNC[output];
        // An output that the recorder does not know, as its camera may have started anew, holds no state
        // that the click could find already made: it is switched as asked.
        if (held.OutputMode != kDelaySwitch && held.OutputStateUnknown[output])
            from.states[output] = !sent.OutputState[output];
    }
    return block;
}

// Its answers come in the order in which its camera's queue ends the clicks of a channel, so each ends with
// the value that the click brought, or else with its output.
void HandleOutputClick(LocalSite& site, OutputPulses& pulses, const LatchedStates& latched, ToldOutputs& told,
                       const CommandCall& received, const OutputClickBlock& click,
                       std::optional<int32_t> echo) {
    const CommandCall call = received.Echoing(echo.value_or(click.output));
    if (!click.IsSound())
        return call.RefuseAsLate("it names no output, or a label that no output shows");
    const int channel = call.Channel();
    const auto answer = [&site, &told, call](bool isCarriedOut) {
        const OutputsAfter after{isCarriedOut, HeldOutputs(site, call.Channel())};
        told.Note(call.From(), call.Channel(), after.outputs);
        call.Reply(after);
    };
    OutputStateBlock from;
    States asks{};
    asks[size_t(click.output)] = true;
    OutputBlock block = ClickBlock(HeldForClicks(site, pulses, channel, asks), click, from);
    // An output that is as the click asks already: there is nothing to do, and the click is no save of
    // the mode that its label showed.
    if (click.shown != OutputShown::Pulse &&
        block.camera.OutputState[size_t(click.output)] == from.states[size_t(click.output)])
        return answer(true);
    const Answers answers{[answer](const sys_camera_set&) { answer(true); }, [answer] { answer(false); }};
    HandleSetGPIO(site, pulses, latched, click.shown == OutputShown::Pulse ? nullptr : &from, call,
                  std::move(block), answers);
}

// The mode and the interval as they come, and the reactions where the login may set them; a new mode
// brings the outputs to rest.
void HandleOutputTiming(LocalSite& site, const CommandCall& call, const OutputTimingBlock& timing) {
    const int channel = call.Channel();
    sys_camera_set sent = site.Store().Cameras()->at(channel);
    fields::OutputTiming(sent) = fields::OutputTiming(timing.camera);
    OutputBlock::Reactions(sent) = OutputBlock::Reactions(timing.camera);
    if (!IsSound(sent))
        return call.RefuseAsLate("its mode, interval or preset is out of range");
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;
    // A new mode switches the relays to rest, so the save is judged as a click: where it may have waited in
    // the line for longer than a click may, its client may have given it up and told it as not confirmed,
    // and it is not made.
    if (site.Store().Cameras()->at(channel).OutputMode != sent.OutputMode && call.Waited() > kMostLineWait) {
        return call.RefuseAsLate(QString("it would have switched the outputs, and it reached the recorder at "
                                         "least %1 s after it was sent")
                                     .arg(double(call.Waited().count()) / 1000, 0, 'f', 1));
    }
    const auto reactions = [&site, call, sent] {
        const int channel = call.Channel();
        const auto answer = [&site, call] {
            call.Reply(OutputsAfter{true, HeldOutputs(site, call.Channel())});
        };
        if (!call.Has(Right::Setting) ||
            OutputBlock::Reactions(sent) == OutputBlock::Reactions(site.Store().Cameras()->at(channel)))
            return answer();
        site.Settings().ApplyRemoteChannel(
            channel,
            [sent](ChannelSettings& settings) {
                OutputBlock::Reactions(settings.camera) = OutputBlock::Reactions(sent);
            },
            [answer](const Status& saved) {
                if (saved)
                    answer();
            });
    };
    if (fields::OutputTiming(site.Store().Cameras()->at(channel)) == fields::OutputTiming(sent))
        return reactions();
    // Answered once the camera's relays all carry it: a save that they did not take is undone, and said.
    const auto carried = [call, reactions](const Status& isCarried) {
        if (!isCarried)
            return call.RefuseAsLate(NotCarried(isCarried));
        reactions();
    };
    if (!SetTiming(site, channel, sent, carried))
        return call.RefuseAsLate(kNotStored);
}

}  // namespace

// A click, a block of the outputs and a save of their mode bring a value of their client's behind their
// values, which an older client does not; a click from one names its output instead.
std::optional<int32_t> EchoOfOutputRequest(Command command, Bytes payload, int channelCount) {
    switch (command) {
        case Command::SetOutputClick:
            if (const auto click =
                    ReadValues<OutputClickBlock, std::optional<int32_t>>(payload, true, channelCount))
                return std::get<1>(*click).value_or(std::get<0>(*click).output);
            return std::nullopt;
        case Command::SetGPIO:
            if (const auto block =
                    ReadValues<OutputBlock, std::optional<int32_t>>(payload, true, channelCount))
                return std::get<1>(*block);
            return std::nullopt;
        case Command::SetOutputTiming:
            if (const auto save =
                    ReadValues<OutputTimingBlock, std::optional<int32_t>>(payload, true, channelCount))
                return std::get<1>(*save);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void ServeOutputs(NetCommandFP& service, LocalSite& site) {
    auto& pulses = service.Keep<OutputPulses>(site);
    const auto& latched = service.Keep<LatchedStates>(site);
    auto& told = service.Keep<ToldOutputs>();
    service.OnClientDisconnected([&told](const Connect_Info& gone) { told.Forget(gone); });
    // A block and a save may end their answers with the echo that they bring (see EchoOfOutputRequest).
    service.On<OutputBlock, std::optional<int32_t>>(
        Command::SetGPIO, [&site, &pulses, &latched, &told](const CommandCall& received, OutputBlock block,
                                                            std::optional<int32_t> echo) {
            const CommandCall call = echo ? received.Echoing(*echo) : received;
            HandleSetGPIO(site, pulses, latched, told.Of(call.From(), call.Channel()), call, std::move(block),
                          SetGPIOAnswers(site, call));
        });
    service.On<OutputClickBlock, std::optional<int32_t>>(
        Command::SetOutputClick,
        [&site, &pulses, &latched, &told](const CommandCall& call, const OutputClickBlock& click,
                                          std::optional<int32_t> echo) {
            HandleOutputClick(site, pulses, latched, told, call, click, echo);
        });
    service.On<OutputTimingBlock, std::optional<int32_t>>(
        Command::SetOutputTiming,
        [&site](const CommandCall& call, const OutputTimingBlock& timing, std::optional<int32_t> echo) {
            HandleOutputTiming(site, echo ? call.Echoing(*echo) : call, timing);
        });
    service.On(Command::GetCameraSet_Output_State, [&site, &told](const CommandCall& call) {
        const OutputStateBlock held = HeldOutputs(site, call.Channel());
        told.Note(call.From(), call.Channel(), held);
        call.Reply(held);
    });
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
