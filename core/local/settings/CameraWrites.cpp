#include "core/local/settings/CameraWrites.h"

#include "core/config/CameraFields.h"

namespace kelvo {
namespace {

void SendPresets(CCamera& camera, const PresetNames& from, const PresetNames& to) {
    for (int number = 1; number < std::ssize(to); ++number) {
        // An empty name was never read from the camera.
        if (to[number] == from[number] || to[number].isEmpty())
            continue;
        if (to[number] == kUnsetPreset)
            camera.PTZControl(PtzOperation::RemovePreset, QString("%1:").arg(number));
        else
            camera.PTZControl(PtzOperation::SetPreset, to[number]);
    }
}

void SendAlarmPresets(CCamera& camera, const sys_camera_set& from, const sys_camera_set& to) {
    for (int point = 1; point <= sys_camera_set::kAlarmPointCount; ++point) {
        if (to.AlarmPointPreset[point] != from.AlarmPointPreset[point])
            camera.PTZControl(PtzOperation::SetAlarmPreset, AlarmPreset{point, to.AlarmPointPreset[point]});
    }
}

}  // namespace

// Outputs come to rest while they are still plain switches: a normally closed contact closed.
void SendOutputsToRest(CCamera& camera, const sys_camera_set& from, const sys_camera_set& to) {
    const auto rest = fields::RestStates(to, from.OutputMode);
    if (camera.IsConnected() && from.OutputMode != kDelaySwitch && to.OutputMode == kDelaySwitch &&
        from.OutputState != rest) {
        sys_camera_set atRest = from;
        atRest.OutputState = rest;
        camera.SetOutputState(atRest);
    }
}

bool OutputsDiffer(const sys_camera_set& from, const sys_camera_set& to) {
    return fields::OutputTiming(from) != fields::OutputTiming(to) || from.OutputIsNC != to.OutputIsNC;
}

void SendChanges(CCamera& camera, const ChannelSettings& from, const ChannelSettings& to, bool withOutputs) {
    if (!camera.IsConnected())
        return;
    if (fields::Video(from.camera) != fields::Video(to.camera))
        camera.ApplyVideoSettings(to.camera);
    if (from.motionAreas != to.motionAreas)
        camera.SetMotionAreas(to.motionAreas);
    if (fields::Levels(from.camera) != fields::Levels(to.camera))
        camera.SetImageAdjust(to.camera);
    if (fields::SensorOptions(from.camera) != fields::SensorOptions(to.camera))
        camera.SetCCDOptions(to.camera);
    if (fields::PtzHead(from.camera) != fields::PtzHead(to.camera))
        camera.PTZControl(PtzOperation::ApplySettings, PtzLine::Of(to.camera));
    SendPresets(camera, from.presetNames, to.presetNames);
    SendAlarmPresets(camera, from.camera, to.camera);
    if (withOutputs && OutputsDiffer(from.camera, to.camera)) {
        SendOutputsToRest(camera, from.camera, to.camera);
        camera.SetOutputState(to.camera);
    }
}

}  // namespace kelvo
