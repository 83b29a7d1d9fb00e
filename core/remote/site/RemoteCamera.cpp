#include "core/remote/site/RemoteCamera.h"

#include "core/config/CameraFields.h"
#include "core/video/camera/CCameraAttach.h"

namespace kelvo {

// The outputs go over the channel's own connection, and the recorder keeps what a connection has
// switched only while it lasts.
RemoteCamera::RemoteCamera(VORN_NET::RecorderClient& client, int channel)
    : client_(client),
      channel_(channel),
      connectionChanges_(QObject::connect(&client.control, &VORN_NET::CClientControl::ChannelConnected,
                                          [switched = switched_, channel](int connected) {
                                              if (connected != channel)
                                                  return;
                                              const std::lock_guard lock(switched->mutex);
                                              switched->states = {};
                                              switched->changedBy = {};
                                              ++switched->connection;
                                          })) {}

RemoteCamera::~RemoteCamera() {
    QObject::disconnect(connectionChanges_);
}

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
    settings.OutputState = switched_->states;
    return true;
}

// The recorder may tell of the change before it answers: the states count from the sending on. The
// recorder takes what it gets on the connection, answered or not, and switches what differs from the
// last it got: so a switch that never went out takes back the outputs that it changed, unless a later
// one changed them again, and one that went out stands for those that no later one has changed.
void RemoteCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    std::array<bool, sys_camera_set::kOutputCount> before{};
    int connection = 0;
    uint64_t click = 0;
    {
        const std::lock_guard lock(switched_->mutex);
        before = std::exchange(switched_->states, settings.OutputState);
        connection = switched_->connection;
        click = ++switched_->clicks;
        for (size_t output = 0; output < before.size(); ++output) {
            if (before[output] != settings.OutputState[output])
                switched_->changedBy[output] = click;
        }
    }
    const auto taken = [switched = switched_, before, connection, click, sent = settings.OutputState,
                        done = std::move(done)](bool ok, bool isSent) {
        {
            const std::lock_guard lock(switched->mutex);
            for (size_t output = 0; output < sent.size() && switched->connection == connection; ++output) {
                if (isSent && switched->changedBy[output] <= click)
                    switched->states[output] = sent[output];
                else if (!isSent && switched->changedBy[output] == click)
                    switched->states[output] = before[output];
            }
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
