#pragma once

#include <set>

#include "core/video/camera/CCamera.h"

namespace kelvo {

// All that the camera set-up edits of one channel.
struct ChannelSettings {
    sys_camera_set camera;
    CertainSchedule periods;
    // These two live in the camera, and are empty until it has been read.
    MotionAreaSet motionAreas{};
    PresetNames presetNames;

    bool operator==(const ChannelSettings&) const = default;
};

template <>
struct FieldsOf<MotionArea> {
    static auto Of(auto& area) { return std::tie(area.enabled, area.rect, area.sensitivity); }
};
static_assert(ListsEveryField<MotionArea>);

template <>
struct FieldsOf<ChannelSettings> {
    static auto Of(auto& all) { return std::tie(all.camera, all.periods, all.motionAreas, all.presetNames); }
};
static_assert(ListsEveryField<ChannelSettings>);

// The parts of a channel's settings that travel apart.
enum class ChannelSection { General, Schedule, Motion, Mask, Ptz, Outputs };

// Empty when there is nothing to save. Zoom, Detections and AlarmActions are saved apart and do not count.
std::set<ChannelSection> ChangedSections(const ChannelSettings& before, const ChannelSettings& after);

// `edited` as a save stores it: with the Zoom, Detections and AlarmActions of `stored`, without zoom at
// original size, and without periods that record nothing.
ChannelSettings PreparedForSave(const ChannelSettings& stored, ChannelSettings edited);

// A channel's detections, and what its alarm inputs set off.
struct ChannelDetections {
    DetectionMap detections;
    std::map<int, ActionMap> alarmActions;

    bool operator==(const ChannelDetections&) const = default;
};

// What a camera offers. The settings record holds positions in these lists.
struct CameraCapabilities {
    QStringList resolutions;
    QStringList qualities;
    QStringList videoFormats;
    QStringList frameRates;
    QStringList ptzProtocols;
    int motionAreaCount = 0;
    SensitivityInfo sensitivity;
    bool customPtzCommands = false;
    bool heldMoves = false;  // besides the protocols whose row says so
    int inputCount = 0;
    int outputCount = 0;

    // As the camera's last reads found them.
    static CameraCapabilities Of(const CCamera& camera);
};

}  // namespace kelvo
