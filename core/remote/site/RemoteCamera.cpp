#include "core/remote/site/RemoteCamera.h"

#include "core/config/CameraFields.h"
#include "core/video/camera/CCameraAttach.h"

namespace kelvo {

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

bool RemoteCamera::GetOutputState(sys_camera_set& settings) {
    client_.keys.GetOutputsToSend(channel_, settings);
    return true;
}

bool RemoteCamera::GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) {
    unknown = client_.keys.GetOutputsSent(channel_, settings);
    return true;
}

void RemoteCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    SetOutputStateTelling(settings, [done = std::move(done)](const OutputOutcome& outcome) {
        if (done)
            done(outcome.kind == OutputOutcome::Switched);
    });
}

void RemoteCamera::SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
    client_.keys.SetOutputState(
        channel_, settings,
        [&control = client_.control, channel = channel_, done = std::move(done)](bool ok, bool isSent) {
            // A click that the rights allow, on a line that is up, is held back only by an overdue answer.
            const bool isHeldBack =
                !isSent && control.Allows(VORN_NET::Command::SetGPIO) && control.IsChannelConnected(channel);
            if (done)
                done({ok           ? OutputOutcome::Switched
                      : isSent     ? OutputOutcome::NotConfirmed
                      : isHeldBack ? OutputOutcome::HeldBack
                                   : OutputOutcome::NotSent,
                      {}});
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
