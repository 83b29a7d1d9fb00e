#include <QCoreApplication>
#include <QTimer>

#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
#include "core/foundation/BackgroundWork.h"
#include "core/local/commands/Families.h"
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
        // An output whose state the recorder does not know is switched as asked, either way.
        const bool isUnknown = !blockPulses && held.OutputStateUnknown[output];
        const bool heldOn = !heldPulses && (isUnknown ? !asksOn : held.OutputState[output] != rest);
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

constexpr int kLongestPulse = 60;  // seconds, as the set-up offers
constexpr char kPulsesFile[] = "OutputPulses.txt";

// The pulses that the recorder ends itself, as the camera's relays latch: after their interval, at the
// recorder's stop, or, after a crash, as soon as the camera's link is open again, unless the output has
// been switched again since. Each is noted on disk before its relay is switched. So is a pulse that the
// camera ends itself, as a camera that has started anew unseen may latch where the recorder holds its
// relays pulsing: at its interval's end the outputs are read again, and one that the camera then holds
// latched on is switched off; one that pulsed gets no second write. The file is written aside and synced on
// a thread of its own, so that the thread that answers the clients never waits for the disk.
class Pulses : public QObject {
public:
    explicit Pulses(LocalSite& site) : site_(site), path_(site.Folder() + '/' + kPulsesFile) {
        for (const QByteArray& line : ReadFile(path_).value_or(QByteArray()).split('\n')) {
            const QList<QByteArray> numbers = line.split(' ');
            bool isChannel = false, isOutput = false;
            const int channel = numbers.value(0).toInt(&isChannel);
            const int output = numbers.value(1).toInt(&isOutput);
            if (isChannel && isOutput && channel >= 0 && channel < site.Store().ChannelCount() &&
                output >= 0 && output < sys_camera_set::kOutputCount)
                left_.insert({channel, size_t(output)});
        }
        connect(&site.Live().Poll(), &StatusPoll::LinkOpened, this, &Pulses::EndLeft);
        if (const QCoreApplication* application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, &Pulses::EndAtStop);
    }
    // After the cameras' links have closed: no end of a pulse is told after that. The file is left as
    // the pulses stand, whatever writes had yet to start.
    ~Pulses() override {
        disk_.reset();
        if (endedAtStop_) {
            const std::lock_guard lock(endedAtStop_->mutex);
            for (const auto& output : endedAtStop_->confirmed)
                Drop(output.first, output.second);
        }
        std::ignore = WriteFileAtomically(path_, Lines());
    }

    // The mark of a switch of `output` that starts now. The pulses before it stay, in memory and in the
    // file, until the camera has taken it (Taken); one that it did not take leaves them as they were
    // (NotTaken), and one due meanwhile ends then.
    uint64_t Start(int channel, size_t output) {
        const uint64_t mark = ++marks_[{channel, output}];
        switching_.insert({channel, output, mark});
        return mark;
    }
    void Taken(int channel, size_t output, uint64_t mark) {
        switching_.erase({channel, output, mark});
        std::erase_if(ending_, [&](const auto& entry) {
            const auto& [at, itsMark] = entry.first;
            return at == std::pair(channel, output) && itsMark < mark;
        });
        left_.erase({channel, output});
        Save();
    }
    void NotTaken(int channel, size_t output, uint64_t mark) {
        switching_.erase({channel, output, mark});
        std::vector<uint64_t> due;
        for (const auto& [key, ending] : ending_) {
            if (key.first == std::pair(channel, output) && key.second < mark && ending.isDue)
                due.push_back(key.second);
        }
        for (const uint64_t itsMark : due)
            Due(channel, output, itsMark);
    }
    // A pulse under way, in the file from the next Save on. One that the camera ends is looked at all the
    // same, unless the recorder stops first.
    void Note(int channel, size_t output, uint64_t mark, bool isCameras = false) {
        ending_[{{channel, output}, mark}] = {isCameras};
    }
    // How many times the recorder has begun to stop: no switch asked before is made after that.
    unsigned Stops() const { return stops_; }
    // A pulse noted that did not start after all.
    void Unnote(int channel, size_t output, uint64_t mark) { ending_.erase({{channel, output}, mark}); }
    // Writes the file as the pulses stand now, after the writes before; `written` is told whether it is on
    // disk. A pulse that the recorder ends must not start before.
    void Save(std::function<void(bool written)> written = {}) {
        disk_->Run([path = path_, lines = Lines()] { return bool(WriteFileAtomically(path, lines)); },
                   [written = std::move(written)](bool isWritten) {
                       if (written)
                           written(isWritten);
                   });
    }
    // Whether the recorder is to end a pulse of the output, or its end is on its way to the camera: the
    // camera takes the writes in order, so the output may be off by the time a switch made now reaches it.
    bool IsEnding(int channel, size_t output) const { return endsOnTheirWay_.contains({channel, output}); }
    bool EndsAhead(int channel, size_t output) const {
        return endsOnTheirWay_.contains({channel, output}) || left_.contains({channel, output}) ||
               std::ranges::any_of(ending_, [&](const auto& entry) {
                   return entry.first.first == std::pair(channel, output) && !entry.second.isCameras;
               });
    }
    // A precise timer, as a coarse one may end a pulse a twentieth of its interval early.
    void EndAfter(int channel, size_t output, uint64_t mark, int seconds) {
        QTimer::singleShot(std::chrono::seconds(std::clamp(seconds, 1, kLongestPulse)), Qt::PreciseTimer,
                           this, [this, channel, output, mark] { Due(channel, output, mark); });
    }

private:
    struct Ending {
        bool isCameras;      // the camera's relay pulses, and is to fall back by itself
        bool isDue = false;  // while a switch after it is on its way
        int refusals = 0;    // of its end, by the camera
    };
    static constexpr auto kFirstEndAgain = std::chrono::seconds(2);
    static constexpr auto kLongestEndAgain = std::chrono::seconds(30);
    static constexpr int kLongestEndAgainDoubling = 5;
    // The pulses whose ends the cameras took as the recorder stopped, told on the cameras' threads.
    struct EndedAtStop {
        std::mutex mutex;
        std::set<std::pair<int, size_t>> confirmed;
    };
    using Key = std::pair<std::pair<int, size_t>, uint64_t>;

    // A pulse at the end of its interval; while a switch after it is on its way, at that switch's fate.
    void Due(int channel, size_t output, uint64_t mark) {
        const auto ending = ending_.find({{channel, output}, mark});
        if (ending == ending_.end())
            return;
        if (IsSwitchedAfter(channel, output, mark)) {
            ending->second.isDue = true;
            return;
        }
        if (!ending->second.isCameras)
            return End(channel, output, mark);
        site_.Settings().ReadOutputsAgain(channel, [this, channel, output, mark](bool read) {
            if (!IsUnderWay(channel, output, mark))
                return;
            if (!read && site_.Live().Camera(channel).IsConnected())
                return EndAfter(channel, output, mark, 1);
            if (!read) {
                // Looked at again at the next link.
                ending_.erase({{channel, output}, mark});
                left_.insert({channel, output});
                return;
            }
            if (IsLatchedOn(channel, output))
                site_.Logs().WriteLog(LogKind::System,
                                      ChannelLine(channel, QString("Output %1 was switched off at the end "
                                                                   "of its pulse, as its camera's "
                                                                   "outputs latch")
                                                               .arg(output + 1)));
            End(channel, output, mark);
        });
    }
    // Whether a switch of the output made after the pulse `mark` is on its way to the camera.
    bool IsSwitchedAfter(int channel, size_t output, uint64_t mark) const {
        const auto after = switching_.upper_bound({channel, output, mark});
        return after != switching_.end() && std::get<0>(*after) == channel && std::get<1>(*after) == output;
    }
    // The pulses of an output, under way or left.
    void Drop(int channel, size_t output) {
        std::erase_if(ending_,
                      [&](const auto& entry) { return entry.first.first == std::pair(channel, output); });
        left_.erase({channel, output});
    }

    // Every pulse under way is switched off as the recorder stops, whatever mode the recorder holds, as
    // a camera may latch unseen where it holds them pulsing; a relay that pulses is at rest for it
    // already. So is one whose end its camera did not take, where the camera is on line. The cameras' links
    // close right after, and give the writes that wait a moment to leave; nothing here waits for a camera, so
    // that one that does not answer holds up no stop. A pulse stays in the file until its camera has taken
    // its end, for the next link.
    void EndAtStop() {
        if (!endedAtStop_)
            endedAtStop_ = std::make_shared<EndedAtStop>();
        ++stops_;
        Save();
        std::set<std::pair<int, size_t>> all;
        for (const auto& [key, ending] : ending_)
            all.insert(key.first);
        for (const auto& output : left_) {
            if (site_.Live().Camera(output.first).IsConnected())
                all.insert(output);
        }
        for (const auto& output : all) {
            // As Switch holds it once the camera has taken it: nothing reads it after the stop.
            bool rest = false;
            site_.Store().EditCamera(output.first, [&](sys_camera_set& camera) {
                rest = camera.OutputMode != kDelaySwitch && camera.OutputIsNC[output.second];
                camera.OutputState[output.second] = rest;
            });
            optolink::OutputSwitch off;
            off.states[output.second] = rest;
            off.toRest[output.second] = true;
            site_.Live()
                .Camera(output.first)
                .SwitchOutputs(off, [ended = endedAtStop_, output](bool switched) {
                    if (!switched)
                        return;
                    const std::lock_guard lock(ended->mutex);
                    ended->confirmed.insert(output);
                });
        }
    }

    bool IsUnderWay(int channel, size_t output, uint64_t mark) const {
        return ending_.contains({{channel, output}, mark});
    }
    bool IsLatchedOn(int channel, size_t output) const {
        const auto cameras = site_.Store().Cameras();
        const sys_camera_set& now = cameras->at(channel);
        return now.OutputMode != kDelaySwitch && now.OutputState[output] != now.OutputIsNC[output];
    }

    void End(int channel, size_t output, uint64_t mark) {
        if (!IsLatchedOn(channel, output))
            return Forget(channel, output, mark);
        Switch(channel, output, mark, site_.Store().Cameras()->at(channel).OutputState);
    }

    // Those that a crash left under way: their relays may still be latched, whatever the record says.
    void EndLeft(int channel) {
        for (auto left = left_.begin(); left != left_.end();) {
            if (left->first != channel) {
                ++left;
                continue;
            }
            const size_t output = left->second;
            left = left_.erase(left);
            if (std::ranges::any_of(ending_, [&](const auto& entry) {
                    return entry.first.first == std::pair(channel, output);
                }))
                continue;
            const uint64_t mark = ++marks_[{channel, output}];
            ending_[{{channel, output}, mark}] = {false};
            // Where the relays pulse, the pulse has ended by itself. Where their modes cannot be read, the
            // relay is brought to rest all the same.
            site_.Settings().WhenOutputsKnown(channel, [this, channel, output, mark](bool known) {
                if (!IsUnderWay(channel, output, mark))
                    return;
                const sys_camera_set now = site_.Store().Cameras()->at(channel);
                if (known && now.OutputMode == kDelaySwitch)
                    return Forget(channel, output, mark);
                site_.Logs().WriteLog(
                    LogKind::System,
                    ChannelLine(channel,
                                QString("Output %1 was switched off, as its pulse was under way when the "
                                        "recorder stopped")
                                    .arg(output + 1)));
                Switch(channel, output, mark, now.OutputState);
            });
        }
    }

    // Back to rest: a normally closed contact closes again.
    void Switch(int channel, size_t output, uint64_t mark, States wanted) {
        const bool rest = site_.Store().Cameras()->at(channel).OutputIsNC[output];
        wanted[output] = rest;
        optolink::OutputSwitch off;
        off.states[output] = rest;
        off.toRest[output] = true;
        ++endsOnTheirWay_[{channel, output}];
        site_.Settings().SwitchOutputs(
            channel, wanted, off, [this, channel, output, mark](const auto& outcome) {
                const bool switched = outcome.kind == OutputOutcome::Switched;
                if (const auto ending = endsOnTheirWay_.find({channel, output}); --ending->second == 0)
                    endsOnTheirWay_.erase(ending);
                if (!IsUnderWay(channel, output, mark))
                    return;
                if (switched)
                    return Forget(channel, output, mark);
                if (site_.Live().Camera(channel).IsConnected())
                    return EndAgainLater(channel, output, mark);
                LeaveForTheNextLink(channel, output, mark);
            });
    }

    // An end that the camera refused is tried again while its link holds, each time a little later, until
    // the camera takes it or a later switch of the output does; it stays in the file meanwhile. A link that
    // closes leaves it to the next link, or the stop.
    void EndAgainLater(int channel, size_t output, uint64_t mark) {
        Ending& ending = ending_.at({{channel, output}, mark});
        // Its relay was found latched on: it is not read again first.
        ending.isCameras = false;
        const int refusals = std::min(++ending.refusals, kLongestEndAgainDoubling);
        const auto wait = std::min(kFirstEndAgain * (1 << (refusals - 1)), kLongestEndAgain);
        QTimer::singleShot(wait, this, [this, channel, output, mark] {
            if (!IsUnderWay(channel, output, mark))
                return;
            if (!site_.Live().Camera(channel).IsConnected())
                return LeaveForTheNextLink(channel, output, mark);
            Due(channel, output, mark);
        });
    }
    void LeaveForTheNextLink(int channel, size_t output, uint64_t mark) {
        ending_.erase({{channel, output}, mark});
        left_.insert({channel, output});
        Save();
    }

    void Forget(int channel, size_t output, uint64_t mark) {
        ending_.erase({{channel, output}, mark});
        Save();
    }

    QByteArray Lines() const {
        QByteArray lines;
        std::set<std::pair<int, size_t>> all = left_;
        for (const auto& [key, ending] : ending_)
            all.insert(key.first);
        for (const auto& [channel, output] : all)
            lines += QByteArray::number(channel) + ' ' + QByteArray::number(qulonglong(output)) + '\n';
        return lines;
    }

    LocalSite& site_;
    const QString path_;
    std::map<std::pair<int, size_t>, uint64_t> marks_;
    std::map<Key, Ending> ending_;                           // the pulses under way, by their marks
    std::set<std::tuple<int, size_t, uint64_t>> switching_;  // the switches on their way
    std::set<std::pair<int, size_t>> left_;                  // by a crash, or by an end that was refused
    std::map<std::pair<int, size_t>, int> endsOnTheirWay_;
    std::shared_ptr<EndedAtStop> endedAtStop_;  // from the stop on
    unsigned stops_ = 0;
    std::optional<BackgroundWork> disk_{std::in_place};
};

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
// on now and off once that lands: it counts as at rest and not known, so that the click switches it as
// asked either way, or pulses it anew, after the end. Found on and left so, it would be answered as made
// and then go off.
sys_camera_set HeldForClicks(LocalSite& site, const Pulses& pulses, int channel, const States& asks) {
    sys_camera_set held = site.Store().Cameras()->at(channel);
    if (held.OutputMode == kDelaySwitch)
        return held;
    for (size_t output = 0; output < held.OutputState.size(); ++output) {
        if (asks[output] && pulses.EndsAhead(channel, output)) {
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
void HandleSetGPIO(LocalSite& site, Pulses& pulses, const LatchedStates& latched,
                   const OutputStateBlock* told, const CommandCall& call, OutputBlock block,
                   const Answers& answers, bool isReadFirst = false) {
    sys_camera_set& sent = block.camera;
    if (!IsSound(sent))
        return;
    for (event_message* event : {&sent.Motion, &sent.Alarm})
        event->SoundType = event->SoundType == SoundKind::Buzzer ? SoundKind::Buzzer : SoundKind::File;

    const int channel = call.Channel();
    // What the block turns over: what differs from what its client was told, or, untold, from what the
    // recorder holds and all whose ends are on their way, which the camera will hold off.
    States asks{};
    {
        const sys_camera_set now = site.Store().Cameras()->at(channel);
        for (size_t output = 0; output < asks.size(); ++output) {
            asks[output] =
                told && told->mode == sent.OutputMode
                    ? sent.OutputState[output] != told->states[output]
                    : sent.OutputState[output] != now.OutputState[output] || pulses.IsEnding(channel, output);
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
void HandleOutputClick(LocalSite& site, Pulses& pulses, const LatchedStates& latched, ToldOutputs& told,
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
    auto& pulses = service.Keep<Pulses>(site);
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
