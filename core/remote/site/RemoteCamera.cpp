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
    const std::lock_guard lock(switched_->mutex);
    settings.OutputState = switched_->states.value_or(settings.OutputState);
    return true;
}

// The recorder may tell of the change before it answers: the states count from the sending on.
void RemoteCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    std::optional<std::array<bool, sys_camera_set::kOutputCount>> before;
    {
        const std::lock_guard lock(switched_->mutex);
        before = std::exchange(switched_->states, settings.OutputState);
    }
    const auto taken = [switched = switched_, before, sent = settings.OutputState,
                        done = std::move(done)](bool ok) {
        if (!ok) {
            const std::lock_guard lock(switched->mutex);
            if (switched->states == sent)
                switched->states = before;
        }
        if (done)
            done(ok);
    };
    client_.keys.SetOutputState(channel_, settings, taken);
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
