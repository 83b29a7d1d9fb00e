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
                                              switched->lastSent = {};
                                              switched->lastSentBy = 0;
                                              switched->unknown.reset();
                                              switched->unfinished.clear();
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
    const auto& unfinished = switched_->unfinished;
    settings.OutputState = unfinished.empty() ? switched_->lastSent : unfinished.rbegin()->second.after;
    return true;
}

bool RemoteCamera::GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) {
    const std::lock_guard lock(switched_->mutex);
    settings.OutputState = switched_->lastSent;
    unknown = switched_->unknown;
    return true;
}

OutputSet RemoteCamera::UnknownOutputs() {
    const std::lock_guard lock(switched_->mutex);
    return switched_->unknown;
}

void RemoteCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    SetOutputStateTelling(settings, [done = std::move(done)](const OutputOutcome& outcome) {
        if (done)
            done(outcome.kind == OutputOutcome::Switched);
    });
}

// The recorder takes what it gets on the connection, answered or not, and switches what differs from the
// last states that it got: so those count as sent from the sending on, and what they switched as not
// known until a later click on it is answered. A click starts from the states of the last one before it
// that has not ended, which goes first or, if it cannot, takes this one along; one that ends without
// going out leaves the states as if it had never been made.
void RemoteCamera::SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
    int connection = 0;
    uint64_t click = 0;
    Click made;
    {
        const std::lock_guard lock(switched_->mutex);
        const auto& unfinished = switched_->unfinished;
        const States& from = unfinished.empty() ? switched_->lastSent : unfinished.rbegin()->second.after;
        made.pulses = settings.OutputMode == optolink::Outputs::kTriggerMode;
        for (size_t output = 0; output < from.size(); ++output) {
            const bool on = settings.OutputState[output];
            made.changed[output] = made.pulses ? on : on != from[output];
        }
        made.after = made.pulses ? States{} : settings.OutputState;
        connection = switched_->connection;
        click = ++switched_->clicks;
        switched_->unfinished[click] = made;
    }
    const auto taken = [switched = switched_, connection, click, made, done = std::move(done)](bool ok,
                                                                                               bool isSent) {
        {
            const std::lock_guard lock(switched->mutex);
            if (switched->connection == connection) {
                switched->unfinished.erase(click);
                if (isSent && click > switched->lastSentBy) {
                    switched->lastSent = made.after;
                    switched->lastSentBy = click;
                }
                // One that switches nothing asks again for all that is not known.
                if (ok)
                    switched->unknown &= made.changed.any() ? ~made.changed : OutputSet();
                else if (isSent && !made.pulses)
                    switched->unknown |= made.changed;
            }
        }
        if (done)
            done({ok       ? OutputOutcome::Switched
                  : isSent ? OutputOutcome::NotConfirmed
                           : OutputOutcome::NotSent,
                  {}});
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
