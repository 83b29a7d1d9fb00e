#include "core/remote/site/RemoteCamera.h"

#include "core/config/CameraFields.h"
#include "core/video/camera/CCameraAttach.h"

namespace kelvo {

namespace {

void Fill(sys_camera_set& settings, const VORN_NET::OutputStateBlock& block) {
    settings.OutputMode = block.mode;
    settings.OutputInterval = block.interval;
    settings.OutputState = block.states;
    settings.OutputIsNC = block.normallyClosed;
    settings.OutputStateUnknown = block.Unknown();
}

bool IsOf(const VORN_NET::OutputStateBlock& block, const sys_camera_set& settings) {
    return std::tuple(block.mode, block.interval, block.states, block.normallyClosed, block.Unknown()) ==
           std::tie(settings.OutputMode, settings.OutputInterval, settings.OutputState, settings.OutputIsNC,
                    settings.OutputStateUnknown);
}

}  // namespace

bool RemoteCamera::IsConnected() {
    return client_.control.IsConnected() && !client_.live.Status(channel_).videoLost;
}

LinkStatus RemoteCamera::GetLinkStatus() {
    return client_.control.IsConnected() ? client_.live.Status(channel_).link : LinkStatus::Unreachable;
}

bool RemoteCamera::GetPTZSettings(sys_camera_set& settings, PresetNames& presets) {
    const auto answer =
        client_.control.Wait<VORN_NET::PtzBlock>({channel_, VORN_NET::Command::GetCameraSet_PTZ});
    const ChannelSettings read = answer ? answer->settings : *client_.cameras.Channel(channel_);
    fields::PtzHead(settings) = fields::PtzHead(read.camera);
    settings.AlarmPointPreset = read.camera.AlarmPointPreset;
    presets = read.presetNames;
    return true;
}

// As the recorder holds them now; from a recorder that does not tell them, as this client last set them.
bool RemoteCamera::GetOutputState(sys_camera_set& settings) {
    if (const auto held = client_.cameras.WaitForOutputs(channel_))
        Fill(settings, *held);
    else
        FillFromRecord(settings);
    return true;
}

void RemoteCamera::FillFromRecord(sys_camera_set& settings) const {
    const auto known = client_.cameras.Camera(channel_);
    fields::OutputTiming(settings) = fields::OutputTiming(*known);
    settings.OutputState = known->OutputState;
    settings.OutputIsNC = known->OutputIsNC;
    settings.OutputStateUnknown = known->OutputStateUnknown;
}

// What an earlier connection was told is not shown for what the recorder holds now: the labels wait for
// this connection's answer.
bool RemoteCamera::GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) {
    if (const auto held = client_.cameras.WaitForOutputs(channel_))
        Fill(settings, *held);
    else if (client_.cameras.IsToldOnlyBefore(channel_))
        return false;
    else
        FillFromRecord(settings);
    unknown = client_.keys.UnknownOutputs(channel_);
    return true;
}

bool RemoteCamera::GetToldOutputState(sys_camera_set& settings, OutputSet& unknown) {
    const auto told = client_.cameras.LastTold(channel_);
    if (!told)
        return false;
    Fill(settings, *told);
    unknown = client_.keys.UnknownOutputs(channel_);
    return true;
}

// The click holds the reads back from before it waits until its block goes, so that the next read,
// however soon it is asked, does not stand between the block told and the click.
// Where the block that the recorder judges the click against does not come within the click's wait, the
// caller's states stand: no change made elsewhere is known, and SetOutputStateFrom holds the click back.
// A click that waited behind the one before waits only for what is left of its own wait.
bool RemoteCamera::GetOutputStateForClick(sys_camera_set& settings, OutputSet& unknown, ClickedAt clickedAt) {
    if (!client_.cameras.TellsOutputs(channel_)) {
        FillFromRecord(settings);
    } else {
        const auto now = std::chrono::steady_clock::now();
        const auto until =
            (clickedAt == ClickedAt() ? now : std::min(clickedAt, now)) + client_.control.ClickWait();
        auto hold = client_.cameras.HoldReads(channel_, until);
        const auto left =
            std::max(std::chrono::ceil<std::chrono::milliseconds>(until - now), std::chrono::milliseconds(0));
        if (const auto told = client_.cameras.WaitForTold(channel_, left)) {
            FillFromRecord(settings);
            Fill(settings, told->block);
            const std::lock_guard lock(holdMutex_);
            clickHold_ = std::move(hold);
            clickUntil_ = until;
        }
    }
    unknown = client_.keys.UnknownOutputs(channel_);
    return true;
}

void RemoteCamera::ForgoOutputClick() {
    const std::lock_guard lock(holdMutex_);
    clickHold_.reset();
    clickUntil_.reset();
}

void RemoteCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    SetOutputStateTelling(settings, [done = std::move(done)](const OutputOutcome& outcome) {
        if (done)
            done(outcome.kind == OutputOutcome::Switched);
    });
}

void RemoteCamera::SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
    sys_camera_set from = *client_.cameras.Camera(channel_);
    if (const auto told = client_.cameras.ToldForClick(channel_))
        Fill(from, told->block);
    SetOutputStateFrom(from, settings, std::move(done));
}

// The outputs that the click asks to switch, against what it was made from. The caller asks again how the
// recorder holds them, as the panel does after each click: a second read here would hold the next click
// back behind it on a slow line.
void RemoteCamera::SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings,
                                      OutputDone done) {
    std::function<bool()> mayGo;
    std::shared_ptr<VORN_NET::CameraClient::ReadsHold> hold;
    std::optional<std::chrono::steady_clock::time_point> until;
    {
        const std::lock_guard lock(holdMutex_);
        hold = std::exchange(clickHold_, nullptr);
        until = std::exchange(clickUntil_, std::nullopt);
    }
    // A pulse is judged against no state, so only a block on and off stands before the next click's.
    const bool latches = settings.OutputMode != optolink::Outputs::kTriggerMode;
    const auto noted = std::make_shared<std::atomic<uint64_t>>(0);
    if (client_.cameras.TellsOutputs(channel_)) {
        const auto told = client_.cameras.ToldForClick(channel_);
        if (!told || !IsOf(told->block, from)) {
            QMetaObject::invokeMethod(
                &client_.control,
                [done = std::move(done)] {
                    done({OutputOutcome::HeldBack, {}});
                },
                Qt::QueuedConnection);
            return;
        }
        // The reads held back go once the block has. A block held in the line, as behind a save's, goes
        // no later than its click's wait from the click.
        mayGo = [&cameras = client_.cameras, channel = channel_, told = *told, hold = std::move(hold),
                 latches, noted, states = settings.OutputState, until] {
            uint64_t number = 0;
            const bool isStill = (!until || std::chrono::steady_clock::now() < *until) &&
                                 cameras.MayBlockGo(channel, told, states, latches, number);
            *noted = number;
            if (hold)
                hold->End();
            return isStill;
        };
    }
    OutputSet clicked;
    for (size_t output = 0; output < clicked.size(); ++output) {
        clicked[output] = settings.OutputMode == optolink::Outputs::kTriggerMode
                              ? settings.OutputState[output]
                              : settings.OutputState[output] != from.OutputState[output];
    }
    client_.keys.SetOutputState(
        channel_, settings, clicked,
        [&control = client_.control, &cameras = client_.cameras, channel = channel_, settings, noted,
         done = std::move(done)](bool ok, VORN_NET::RequestEnd end) {
            using enum VORN_NET::RequestEnd;
            if (ok)
                cameras.TakeOutputsSet(channel, settings);
            if (const uint64_t number = *noted)
                cameras.BlockEnded(channel, number, end == Answered || end == NotCarriedOut);
            // A click that the rights allow, on a line that is up, is held back only by an overdue answer,
            // or by a read of the outputs on its way.
            const bool isHeldBack = end == NotSent && control.Allows(VORN_NET::Command::SetGPIO) &&
                                    control.IsChannelConnected(channel);
            if (done)
                done({ok                     ? OutputOutcome::Switched
                      : end == NotCarriedOut ? OutputOutcome::NotMade
                      : end != NotSent       ? OutputOutcome::NotConfirmed
                      : isHeldBack           ? OutputOutcome::HeldBack
                                             : OutputOutcome::NotSent,
                      {}});
        },
        std::move(mayGo));
}

void RemoteCamera::ClickOutput(size_t output, bool pulses, bool wasOn, OutputDone done) {
    using VORN_NET::OutputShown;
    const VORN_NET::OutputClickBlock click{int32_t(output), pulses  ? OutputShown::Pulse
                                                            : wasOn ? OutputShown::On
                                                                    : OutputShown::Off};
    client_.keys.ClickOutput(
        channel_, click,
        [&cameras = client_.cameras, &control = client_.control, channel = channel_, done = std::move(done)](
            const std::optional<VORN_NET::OutputsAfter>& after, VORN_NET::RequestEnd end) {
            using enum VORN_NET::RequestEnd;
            // Refused for an overdue answer before it, where the rights allow it on a line that is up.
            const bool isHeldBack =
                control.Allows(VORN_NET::Command::SetOutputClick) && control.IsChannelConnected(channel);
            OutputOutcome outcome{end == NotSent
                                      ? (isHeldBack ? OutputOutcome::HeldBack : OutputOutcome::NotSent)
                                  : end == NotCarriedOut ? OutputOutcome::NotMade
                                  : end == Unanswered    ? OutputOutcome::NotConfirmed
                                  : after->isCarriedOut  ? OutputOutcome::Switched
                                                         : OutputOutcome::NotMade,
                                  {},
                                  {}};
            if (after) {
                outcome.outputs = *cameras.Camera(channel);
                Fill(*outcome.outputs, after->outputs);
            }
            done(outcome);
        });
}

void RemoteCamera::PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) {
    client_.keys.PTZControl(channel_, operation, argument, std::move(done));
}

CameraFactory RemoteCameras(VORN_NET::RecorderClient& client) {
    return [&client](const sys_camera_set& settings, int channel) -> std::shared_ptr<CCameraImpl> {
        if (settings.CameraType != CameraKind::Normal)
            return std::make_shared<CCameraAttach>();
        return std::make_shared<RemoteCamera>(client, channel);
    };
}

}  // namespace kelvo
