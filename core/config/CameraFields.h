#pragma once

#include <tuple>

#include "core/config/CameraSettings.h"

// The fields of a camera record that belong together, as tuples of references that can be compared
// and assigned: `fields::Video(to) = fields::Video(from)`.
namespace kelvo::fields {

// Which device and stream it is.
auto Address(auto& camera) {
    return std::tie(camera.IP, camera.HttpPort, camera.VideoStream);
}

inline bool SameDevice(const sys_camera_set& first, const sys_camera_set& second) {
    return first.CameraType == second.CameraType && Address(first) == Address(second);
}

// What a link is opened with.
auto Connection(auto& camera) {
    return std::tuple_cat(std::tie(camera.EnableCam, camera.CameraType, camera.Account, camera.Password),
                          Address(camera));
}

// What the panes show and play.
auto Display(auto& camera) {
    return std::tie(camera.Tag, camera.ShowTag, camera.ShowTime, camera.ShowDate, camera.PlayIFrameOnly,
                    camera.OriginalSize, camera.AttachedCh, camera.RecAudio);
}

// How the PTZ keys work.
auto PtzKeys(auto& camera) {
    return std::tie(camera.Continuous, camera.PatrolTimer, camera.PatrolInterval, camera.UsePTZ,
                    camera.PTZType);
}

// The picture's levels.
auto Levels(auto& camera) {
    return std::tie(camera.Brightness, camera.Contrast, camera.Saturation, camera.Hue);
}

// The options of the camera's sensor.
auto SensorOptions(auto& camera) {
    return std::tie(camera.AutoShutter, camera.BackLight, camera.AutoGain, camera.Flickerless);
}

auto Picture(auto& camera) {
    return std::tuple_cat(Levels(camera), SensorOptions(camera));
}

// What is saved apart from the rest.
auto SavedApart(auto& camera) {
    return std::tie(camera.Zoom, camera.Detections, camera.AlarmActions);
}

// What a camera reports of its picture. It is sent to the camera only when a save changes it.
auto Image(auto& camera) {
    return Picture(camera);
}

// The next four are kept by the camera itself.

auto Video(auto& camera) {
    return std::tie(camera.Resolution, camera.CompressionR, camera.VideoFormat, camera.FrameRate);
}

auto PtzHead(auto& camera) {
    return std::tie(camera.PTZProtocol, camera.DeviceID, camera.BaudRate, camera.Speed);
}

auto OutputTiming(auto& camera) {
    return std::tie(camera.OutputMode, camera.OutputInterval);
}

// The states of outputs at rest in `mode`: in on and off mode, as their contacts are, a normally closed
// one closed; in delay mode, where a state that is set asks for a pulse, none set. The contacts at rest are
// the same in both: the camera holds a normally closed relay closed at rest in delay mode too, and its
// pulse opens it for the interval.
inline std::array<bool, sys_camera_set::kOutputCount> RestStates(const sys_camera_set& camera, int mode) {
    constexpr int kDelayMode = 1;
    return mode == kDelayMode ? std::array<bool, sys_camera_set::kOutputCount>{} : camera.OutputIsNC;
}

auto KeptByCamera(auto& camera) {
    return std::tuple_cat(Video(camera), PtzHead(camera), OutputTiming(camera),
                          std::tie(camera.OutputState, camera.OutputStateUnknown, camera.AlarmPointPreset));
}

// What takes effect while it is edited.
auto Previewed(auto& camera) {
    return std::tuple_cat(Display(camera), PtzKeys(camera), Video(camera), PtzHead(camera),
                          std::tie(camera.AlarmPointPreset));
}

}  // namespace kelvo::fields
