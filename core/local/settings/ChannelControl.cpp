#include "core/local/settings/ChannelControl.h"

#include <QScopeGuard>
#include <algorithm>
#include <functional>

#include "core/config/CameraFields.h"
#include "core/local/settings/CameraWrites.h"
#include "core/site/ChannelLine.h"
#include "core/site/SettingsChecks.h"

namespace kelvo {
namespace {

Status NoSuchChannel() {
    return InvalidValue("Ch");
}

// A camera's new outputs round is read soon after, so that a client that reads the outputs every few
// seconds shows what the camera lost within 5 s. A read that failed is tried again only every few looks.
constexpr auto kOutputsLookInterval = std::chrono::milliseconds(500);
constexpr unsigned kLooksBetweenTries = 6;

// An output that a switch wrote is known: the camera writes one that was not known whatever it asks. A new
// mode writes them all.
void KnowSwitched(sys_camera_set& camera, const std::array<bool, 4>& switched, bool isNewMode) {
    for (size_t output = 0; output < switched.size(); ++output) {
        if (isNewMode || switched[output] != camera.OutputState[output])
            camera.OutputStateUnknown[output] = false;
    }
}

}  // namespace

ChannelControl::ChannelControl(SettingsStore& store, LocalLive& live, std::function<void(int)> announce,
                               std::function<void(const QString&)> note)
    : store_(store),
      live_(live),
      announce_(std::move(announce)),
      note_(std::move(note)),
      memories_(store.ChannelCount()),
      reader_(live, store.ChannelCount()),
      outputsRead_(store.ChannelCount()),
      outputModesRead_(store.ChannelCount()),
      outputsTried_(store.ChannelCount()),
      outputsReading_(store.ChannelCount()),
      linkOpened_(store.ChannelCount()),
      outputsAwaited_(store.ChannelCount()),
      outputsAsked_(store.ChannelCount()) {
    // The file holds no states of the outputs, and what a link before held is no word of this one's: they
    // are not known until the camera's read tells them.
    for (int channel = 0; channel < store.ChannelCount(); ++channel)
        ForgetOutputStates(channel);
    QObject::connect(&live.Poll(), &StatusPoll::LinkFailed, &reader_, [this](int channel, LinkStatus status) {
        if (!IsConnected(status))
            linkOpened_.at(channel) = false;
    });
    QObject::connect(&live.Poll(), &StatusPoll::LinkOpened, &reader_, [this](int channel) {
        linkOpened_.at(channel) = true;
        outputsRead_.at(channel).reset();
        outputModesRead_.at(channel).reset();
        if (ForgetOutputStates(channel))
            announce_(channel);
        LearnOutputs(channel);
    });
    QObject::connect(&outputsLook_, &QTimer::timeout, &reader_, [this] { LookAtOutputs(); });
    QObject::connect(&live, &LocalLive::OutputsWritten, &reader_, [this](int channel, const auto& states) {
        if (!Exists(channel) || store_.Camera(channel)->OutputMode == kDelaySwitch ||
            store_.Camera(channel)->OutputState == states)
            return;
        ReadBackOn(channel, states, {true, true, true, true}, store_.Camera(channel)->OutputMode, [] {});
    });
    outputsLook_.start(kOutputsLookInterval);
}

bool ChannelControl::ForgetOutputStates(int channel) {
    bool isForgotten = false;
    store_.EditCamera(channel, [&](sys_camera_set& camera) {
        isForgotten = !std::ranges::all_of(camera.OutputStateUnknown, std::identity());
        camera.OutputStateUnknown.fill(true);
    });
    return isForgotten;
}

ChannelSettings ChannelControl::Stored(int channel) const {
    const auto memory = memories_.at(channel).Get();
    return {store_.Cameras()->at(channel), store_.Schedules()->at(channel), memory->motionAreas,
            memory->presetNames};
}

ChannelSettings ChannelControl::InForce(int channel) const {
    const auto preview = previews_.find(channel);
    return preview != previews_.end() ? preview->second : Stored(channel);
}

SettingsService::Query ChannelControl::Query(int channel, SettingsService::CapabilitiesAnswer answer) {
    return reader_.Read(channel, Stored(channel), [=, this](const auto& read, const auto& capabilities) {
        TakeOver(channel, read);
        live_.Poll().Poll(channel);
        answer(capabilities);
    });
}

ChannelControl::TakeRead ChannelControl::BeginRead(int channel) {
    return [=, this, round = reader_.Round(channel)](const SettingsService::ChannelEdit& fillIn) {
        if (round != reader_.Round(channel))
            return;
        ChannelSettings read = InForce(channel);
        fillIn(read);
        TakeOver(channel, read);
    };
}

// What the camera has from a preview is not taken as stored: a revert would not find its way back.
void ChannelControl::TakeOver(int channel, const ChannelSettings& read) {
    ChannelSettings stored = Stored(channel);
    ChannelSettings inForce = InForce(channel);
    const auto take = [&](const auto& fieldsOf) {
        if (fieldsOf(stored) == fieldsOf(inForce))
            fieldsOf(stored) = fieldsOf(read);
        fieldsOf(inForce) = fieldsOf(read);
    };
    take([](auto& all) { return fields::Video(all.camera); });
    take([](auto& all) { return fields::PtzHead(all.camera); });
    // While a save of the outputs' mode is on its way, the relays that have not taken it yet tell the mode
    // before: the outputs are the save's until the camera has answered it.
    if (!outputSavesUnderWay_.contains(channel)) {
        take([](auto& all) { return fields::OutputTiming(all.camera); });
        take([](auto& all) { return std::tie(all.camera.OutputState, all.camera.OutputStateUnknown); });
    }
    take([](auto& all) { return std::tie(all.camera.AlarmPointPreset); });
    take([](auto& all) { return std::tie(all.motionAreas); });
    take([](auto& all) { return std::tie(all.presetNames); });

    fields::Image(inForce.camera) = fields::Image(read.camera);
    store_.EditCamera(channel, [&](sys_camera_set& camera) {
        fields::KeptByCamera(camera) = fields::KeptByCamera(stored.camera);
        fields::Image(camera) = fields::Image(read.camera);
    });
    memories_[channel].Set({stored.motionAreas, stored.presetNames});
    if (previews_.contains(channel))
        SetPreview(channel, inForce);
}

void ChannelControl::Preview(int channel, const ChannelSettings& edited) {
    ChannelSettings from = InForce(channel);
    ChannelSettings to = from;
    fields::Previewed(to.camera) = fields::Previewed(edited.camera);
    to.presetNames = edited.presetNames;
    if (to == from)
        return;

    SetPreview(channel, to);
    reader_.Outdate(channel);
    from.presetNames = to.presetNames;
    SendChanges(live_.Camera(channel), from, to);
    live_.Camera(channel).SetAudioEnable(to.camera);
    announce_(channel);
}

void ChannelControl::Reconnect(int channel, const ChannelSettings& edited) {
    ChannelSettings to = InForce(channel);
    // A camera that is left behind gets its stored settings back.
    if (!fields::SameDevice(to.camera, edited.camera)) {
        const ChannelSettings from = std::exchange(to, Stored(channel));
        SendChanges(live_.Camera(channel), from, to);
    }
    fields::Display(to.camera) = fields::Display(edited.camera);
    fields::PtzKeys(to.camera) = fields::PtzKeys(edited.camera);
    fields::Connection(to.camera) = fields::Connection(edited.camera);
    SetPreview(channel, to);
    OpenLink(channel);
    announce_(channel);
}

void ChannelControl::RevertAll() {
    while (!previews_.empty()) {
        const auto [channel, preview] = *previews_.begin();
        SendChanges(live_.Camera(channel), preview, Stored(channel));
        EndPreview(channel, preview);
    }
}

// The mode and interval are stored, so that a restart finds them, and go in force only once stored: one
// that cannot be written changes nothing, on the camera neither. A new mode or interval that the camera's
// relays do not all take is not kept: the one held before is stored and written again, so that clicks are
// judged by the mode that the relays have, and the file names it.
Status ChannelControl::SetOutputs(int channel, const sys_camera_set& outputs, SettingsService::Done carried,
                                  bool isUndo) {
    const sys_camera_set before = *store_.Camera(channel);
    const auto take = [&](sys_camera_set& camera) {
        KnowSwitched(camera, outputs.OutputState, camera.OutputMode != outputs.OutputMode);
        fields::OutputTiming(camera) = fields::OutputTiming(outputs);
        camera.OutputState = outputs.OutputState;
    };
    Status written = store_.SaveCameraSettings([&](CameraList& cameras) { take(cameras.at(channel)); });
    if (!written)
        return written;
    reader_.Outdate(channel);
    WriteOutputs(channel, before, store_.Cameras()->at(channel), std::move(carried), isUndo);
    announce_(channel);
    return written;
}

// Writes the stored outputs `sent` to the camera; `before` is what was stored before them. `carried` is
// told on the GUI thread once every relay carries them, or why not: a new mode or interval that the relays
// did not all take is then undone, unless a save since has the last word.
void ChannelControl::WriteOutputs(int channel, const sys_camera_set& before, const sys_camera_set& sent,
                                  SettingsService::Done carried, bool isUndo) {
    ++outputSavesUnderWay_[channel];
    live_.Camera(channel).SetOutputStateTelling(sent, [=, this](const OutputOutcome& outcome) {
        QMetaObject::invokeMethod(&reader_, [=, this] {
            // A read that began meanwhile may have listed relays before they took it.
            reader_.Outdate(channel);
            if (--outputSavesUnderWay_[channel] == 0)
                outputSavesUnderWay_.erase(channel);
            if (outcome.kind == OutputOutcome::Switched)
                return carried ? carried(Status::Ok()) : void();
            const QString why = !outcome.reason.isEmpty()                     ? outcome.reason
                                : outcome.kind == OutputOutcome::NotConfirmed ? "the camera did not answer"
                                                                              : "the camera is not on line";
            const auto name = [](int mode) { return mode == kDelaySwitch ? "Delay Switch" : "OnOff Switch"; };
            const bool isNew = fields::OutputTiming(before) != fields::OutputTiming(sent);
            // A save since has the last word.
            const bool isLast = fields::OutputTiming(*store_.Camera(channel)) == fields::OutputTiming(sent);
            QString line;
            if (!isNew && before.OutputIsNC != sent.OutputIsNC) {
                line = QString("The camera's outputs do not all rest normally open or closed as saved, as %1")
                           .arg(why);
            } else if (isUndo || !isNew || !isLast) {
                line = QString("The camera's outputs do not all switch in mode \"%1\", as %2")
                           .arg(name(sent.OutputMode), why);
            } else {
                sys_camera_set back = *store_.Camera(channel);
                fields::OutputTiming(back) = fields::OutputTiming(before);
                back.OutputState = fields::RestStates(back, before.OutputMode);
                line = QString("The outputs' mode \"%1\" was not saved, as %2; they keep mode \"%3\"")
                           .arg(name(sent.OutputMode), why, name(before.OutputMode));
                if (const Status undone = SetOutputs(channel, back, {}, true); !undone)
                    line += ", which could not be stored: " + undone.Message();
            }
            if (note_)
                note_(ChannelLine(channel, line));
            if (carried)
                carried(Status::Failure(line));
        });
    });
}

// The recorder holds a switch once the camera has made it, so that what it tells meanwhile is what the
// relays were, and a switch that the camera refused changes nothing.
void ChannelControl::SwitchOutputs(int channel, const std::array<bool, 4>& wanted,
                                   const optolink::OutputSwitch& states, OutputDone done) {
    reader_.Outdate(channel);
    const int mode = store_.Camera(channel)->OutputMode;
    const auto switched = [this, channel, wanted, states, mode,
                           done = std::move(done)](const OutputOutcome& outcome) {
        if (outcome.kind != OutputOutcome::Switched)
            return done ? done(outcome) : void();
        std::array<bool, 4> touched{};
        for (size_t output = 0; output < touched.size(); ++output)
            touched[output] = states.states[output].has_value();
        ReadBackOn(channel, wanted, touched, mode, [done, outcome] {
            if (done)
                done(outcome);
        });
    };
    live_.Camera(channel).SwitchOutputsTelling(states, [this, switched](const OutputOutcome& outcome) {
        QMetaObject::invokeMethod(&reader_, std::bind(switched, outcome));
    });
}

// A relay that pulses by itself is on only for its pulse: the camera's read tells it at rest. The states
// are held once that is known, so that no read tells such a relay on meanwhile.
void ChannelControl::ReadBackOn(int channel, const std::array<bool, 4>& wanted,
                                const std::array<bool, 4>& touched, int mode, std::function<void()> then) {
    // Under the store's lock, so that a new mode that brought every output to rest meanwhile stays so, and
    // an output that another switch wrote meanwhile keeps what that wrote. An output that was not known is
    // known where the camera's read after the switch tells it.
    const auto hold = [this, channel, mode, touched](const std::array<bool, 4>& read,
                                                     const std::array<bool, 4>& toldByRead) {
        bool isHeld = false;
        store_.EditCamera(channel, [&](sys_camera_set& camera) {
            std::array<bool, 4> held = camera.OutputState;
            bool becomesKnown = false;
            for (size_t output = 0; output < held.size(); ++output) {
                if (touched[output])
                    held[output] = read[output];
                becomesKnown |= touched[output] && toldByRead[output] && camera.OutputStateUnknown[output];
            }
            isHeld = camera.OutputMode == mode && (camera.OutputState != held || becomesKnown);
            if (isHeld) {
                KnowSwitched(camera, held, false);
                for (size_t output = 0; output < held.size(); ++output)
                    camera.OutputStateUnknown[output] =
                        camera.OutputStateUnknown[output] && !(touched[output] && toldByRead[output]);
                camera.OutputState = held;
            }
        });
        if (isHeld)
            announce_(channel);
    };
    const auto camera = store_.Camera(channel);
    bool isAnyOn = false;
    for (size_t output = 0; output < wanted.size(); ++output)
        isAnyOn |= touched[output] && wanted[output] && !camera->OutputIsNC[output];
    if (!isAnyOn || mode == kDelaySwitch) {
        hold(wanted, {});
        return then();
    }
    reader_.ReadOutputs(channel, *camera, [=, this](const std::optional<sys_camera_set>& read) {
        std::array<bool, 4> held = wanted;
        std::array<bool, 4> told{};
        if (read && read->OutputMode == mode) {
            for (size_t output = 0; output < held.size(); ++output) {
                if (!store_.Camera(channel)->OutputIsNC[output])
                    held[output] = held[output] && read->OutputState[output];
                told[output] = !read->OutputStateUnknown[output];
            }
        }
        hold(held, told);
        then();
    });
}

Status ChannelControl::Write(const std::map<int, SettingsService::ChannelEdit>& edits,
                             std::vector<Change>& changes) {
    for (const auto& [channel, edit] : edits) {
        if (!Exists(channel))
            return NoSuchChannel();
        // A read of the camera under way would take back what this writes before the camera has it: its
        // answer may land between the write and the save's going in force.
        reader_.Outdate(channel);
        const ChannelSettings stored = Stored(channel);
        ChannelSettings edited = stored;
        edit(edited);
        if (Status sound = CheckChannel(channel, stored.camera, edited.camera); !sound)
            return sound;
        // A new mode brings every output to rest, either way: a pulse that a click began must not latch.
        if (stored.camera.OutputMode != edited.camera.OutputMode) {
            edited.camera.OutputState = fields::RestStates(edited.camera, edited.camera.OutputMode);
            edited.camera.OutputStateUnknown = {};
        } else if (edited.camera.OutputMode != kDelaySwitch) {
            // A contact that is now wired the other way at rest: the output stays on or off as it was,
            // and its state, the contact's, turns over with it; one whose state is not known goes to rest.
            for (size_t output = 0; output < edited.camera.OutputState.size(); ++output) {
                if (stored.camera.OutputIsNC[output] == edited.camera.OutputIsNC[output])
                    continue;
                edited.camera.OutputState[output] = stored.camera.OutputStateUnknown[output]
                                                        ? edited.camera.OutputIsNC[output]
                                                        : !stored.camera.OutputState[output];
            }
        }
        changes.push_back({channel, stored, PreparedForSave(stored, edited)});
    }

    if (Status written = WriteCameras(changes, &Change::after); !written)
        return written;
    Status written = store_.SaveSchedule([&](CertainSchedules& schedules) {
        for (const Change& change : changes)
            schedules[change.channel] = change.after.periods;
    });
    if (!written) {
        std::ignore = WriteCameras(changes, &Change::before);
        return written;
    }
    for (const Change& change : changes)
        memories_[change.channel].Set({change.after.motionAreas, change.after.presetNames});
    return written;
}

// The camera's own values can change while a save is written (a read of the camera, an output
// switched by a client): those that the change leaves alone stay as they are by then.
Status ChannelControl::WriteCameras(const std::vector<Change>& changes, ChannelSettings Change::*side) {
    return store_.SaveCameraSettings([&](CameraList& cameras) {
        for (const Change& change : changes) {
            sys_camera_set written = (change.*side).camera;
            const sys_camera_set& now = cameras[change.channel];
            const auto keep = [&](const auto& fieldsOf) {
                if (fieldsOf(change.before.camera) == fieldsOf(change.after.camera))
                    fieldsOf(written) = fieldsOf(now);
            };
            keep([](auto& camera) { return fields::Video(camera); });
            keep([](auto& camera) { return fields::PtzHead(camera); });
            keep([](auto& camera) { return fields::OutputTiming(camera); });
            // A new mode brings every output to rest, whatever was switched meanwhile.
            keep([](auto& camera) {
                return std::tie(camera.OutputMode, camera.OutputState, camera.OutputStateUnknown);
            });
            keep([](auto& camera) { return std::tie(camera.AlarmPointPreset); });
            keep([](auto& camera) { return fields::Image(camera); });
            cameras[change.channel] = std::move(written);
        }
    });
}

// A new mode, interval or contact at rest of the outputs is written as a client's save of them is, and told
// to `carried` once every relay carries it; one that they did not all take is undone, and said.
void ChannelControl::PutInForce(const Change& change, SettingsService::Done carried) {
    const auto preview = previews_.find(change.channel);
    const ChannelSettings from = preview != previews_.end() ? preview->second : change.before;
    const bool stays = fields::SameDevice(from.camera, change.after.camera);
    const bool setsOutputs = stays && OutputsDiffer(change.before.camera, change.after.camera);
    SendChanges(live_.Camera(change.channel), from, stays ? change.after : change.before, !setsOutputs);
    if (setsOutputs) {
        reader_.Outdate(change.channel);
        SendOutputsToRest(live_.Camera(change.channel), change.before.camera, change.after.camera);
        WriteOutputs(change.channel, change.before.camera, *store_.Camera(change.channel), carried);
    }
    EndPreview(change.channel, from);
    if (!setsOutputs && carried)
        carried(Status::Ok());
}

Status ChannelControl::WriteDetections(const std::map<int, SettingsService::DetectionsEdit>& edits) {
    if (!std::ranges::all_of(edits, [this](const auto& entry) { return Exists(entry.first); }))
        return NoSuchChannel();
    return store_.SaveDetectConfig([&](CameraList& cameras) {
        for (const auto& [channel, edit] : edits) {
            ChannelDetections detections{cameras[channel].Detections, cameras[channel].AlarmActions};
            edit(detections);
            cameras[channel].Detections = std::move(detections.detections);
            cameras[channel].AlarmActions = std::move(detections.alarmActions);
        }
    });
}

void ChannelControl::SetPreview(int channel, const std::optional<ChannelSettings>& preview) {
    if (preview)
        previews_[channel] = *preview;
    else
        previews_.erase(channel);
    store_.PreviewCamera(channel, preview ? std::optional(preview->camera) : std::nullopt);
}

// Moves the link from the settings `from` to the stored ones.
void ChannelControl::EndPreview(int channel, const ChannelSettings& from) {
    SetPreview(channel, std::nullopt);
    reader_.Outdate(channel);
    const auto stored = store_.Camera(channel);
    CCamera& camera = live_.Camera(channel);
    const bool wasGivenUp = stored->EnableCam && camera.GetLinkStatus() == LinkStatus::NoLink;
    if (wasGivenUp || fields::Connection(from.camera) != fields::Connection(*stored)) {
        OpenLink(channel);
    } else {
        camera.SetAudioEnable(*stored);
        if (from.camera.HideCam != stored->HideCam)
            live_.Poll().Poll(channel);
    }
    announce_(channel);
}

// The settings file may name another mode than the camera holds: a client's save of the outputs is not
// stored, a restarted camera may have gone back to its own, and another program may have set one. A click
// is judged by the mode noted here, so the camera's own is taken as soon as its link is up. The states
// too: the file holds none, and a relay that the recorder left latched before a restart still is.
void ChannelControl::LearnOutputs(int channel) {
    if (outputsReading_.at(channel))
        return;
    outputsReading_[channel] = true;
    const uint32_t round = live_.Camera(channel).OutputsRound();
    const uint32_t modesRound = live_.Camera(channel).OutputModesRound();
    outputsTried_[channel] = round;
    reader_.ReadOutputs(
        channel, InForce(channel).camera,
        [this, channel, round, modesRound, readRound = reader_.Round(channel), take = BeginRead(channel),
         asked = std::exchange(outputsAsked_[channel], {})](const std::optional<sys_camera_set>& read) {
            outputsReading_[channel] = false;
            // A read that a switch or a save has overtaken is not taken: those who asked for one get the
            // next.
            const bool isTaken = read && readRound == reader_.Round(channel);
            const auto tellAwaited = qScopeGuard([this, channel, isTaken, failed = !read, asked] {
                // A read that the camera overtook by telling a relay otherwise, as it does when a link
                // opens, leaves the outputs unknown: those who wait for them wait for the next read.
                const bool isOvertaken = !failed && !AreOutputsKnown(channel);
                if (!isOvertaken || !live_.Camera(channel).IsConnected()) {
                    for (const auto& then : std::exchange(outputsAwaited_[channel], {}))
                        then(AreOutputsKnown(channel));
                }
                if (isTaken || failed) {
                    for (const auto& then : asked)
                        then(isTaken);
                } else {
                    outputsAsked_[channel].insert(outputsAsked_[channel].begin(), asked.begin(), asked.end());
                }
                if (!outputsAsked_[channel].empty() || !outputsAwaited_[channel].empty())
                    LearnOutputs(channel);
            });
            if (!read)
                return;
            outputsRead_[channel] = round;
            outputModesRead_[channel] = modesRound;
            const auto held = [this, channel] {
                const auto camera = store_.Camera(channel);
                return std::tuple(camera->OutputMode, camera->OutputInterval, camera->OutputState,
                                  camera->OutputStateUnknown);
            };
            const auto before = held();
            // While a save of the mode is on its way, the relays that have not taken it yet tell the mode
            // before: the mode is the save's until the camera has answered it.
            const bool isSaving = outputSavesUnderWay_.contains(channel);
            if (!isSaving && std::get<0>(before) >= 0 && std::get<0>(before) != read->OutputMode && note_) {
                const auto name = [](int mode) {
                    return mode == kDelaySwitch ? "Delay Switch" : "OnOff Switch";
                };
                note_(
                    ChannelLine(channel, QString("The camera's own outputs switch in mode \"%1\", not in the "
                                                 "mode saved, \"%2\": the camera's is taken")
                                             .arg(name(read->OutputMode), name(std::get<0>(before)))));
            }
            take([&](ChannelSettings& settings) {
                if (!isSaving)
                    fields::OutputTiming(settings.camera) = fields::OutputTiming(*read);
                settings.camera.OutputState = read->OutputState;
                settings.camera.OutputStateUnknown = read->OutputStateUnknown;
            });
            if (held() != before)
                announce_(channel);
        });
}

bool ChannelControl::AreOutputsKnown(int channel) const {
    const std::optional<uint32_t> read = outputsRead_.at(channel);
    return read && *read == live_.Camera(channel).OutputsRound();
}

bool ChannelControl::AreOutputModesKnown(int channel) const {
    const std::optional<uint32_t> read = outputModesRead_.at(channel);
    return read && *read == live_.Camera(channel).OutputModesRound();
}

void ChannelControl::WhenOutputsKnown(int channel, std::function<void(bool)> then) {
    if (AreOutputsKnown(channel))
        return then(true);
    outputsAwaited_.at(channel).push_back(std::move(then));
    LearnOutputs(channel);
}

void ChannelControl::ReadOutputsAgain(int channel, std::function<void(bool)> then) {
    outputsAsked_.at(channel).push_back(std::move(then));
    LearnOutputs(channel);
}

void ChannelControl::LookAtOutputs() {
    const bool triesAgain = ++looks_ % kLooksBetweenTries == 0;
    for (int channel = 0; channel < store_.ChannelCount(); ++channel) {
        CCamera& camera = live_.Camera(channel);
        if (outputsReading_[channel] || !linkOpened_[channel] || !camera.IsConnected() ||
            camera.GetOutputCount() <= 0)
            continue;
        const uint32_t round = camera.OutputsRound();
        const std::optional<uint32_t> read = outputsRead_[channel];
        if ((!read || *read != round) && (outputsTried_[channel] != round || triesAgain))
            LearnOutputs(channel);
    }
}

void ChannelControl::OpenLink(int channel) {
    linkOpened_.at(channel) = false;
    reader_.Outdate(channel);
    live_.RecreateCamera(channel);
}

}  // namespace kelvo
