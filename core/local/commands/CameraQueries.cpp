#include "core/local/commands/CameraQueries.h"

#include "core/config/CameraFields.h"

namespace kelvo::VORN_NET {
namespace {

constexpr MotionArea kUnreadArea{.sensitivity = 5};

// The outputs' mode and time come with it, though no answer carries them: the recorder learns here what
// the camera holds, which a restart or another program may have left other than its settings say, before
// a client's save of them, which reads this block first, is read against it.
bool ReadGeneralOf(CCamera& camera, ChannelSettings& settings) {
    sys_camera_set outputs = settings.camera;
    if (camera.GetOutputState(outputs))
        fields::OutputTiming(settings.camera) = fields::OutputTiming(outputs);
    return camera.GetVideoSettings(settings.camera) && settings.camera.FrameRate >= 0 &&
           camera.GetImageAdjust(settings.camera) && camera.GetCCDOptions(settings.camera);
}

bool ReadMotionOf(CCamera& camera, ChannelSettings& settings) {
    return camera.GetMotionAreas(settings.motionAreas) &&
           std::ranges::count(settings.motionAreas, kUnreadArea) < std::ssize(settings.motionAreas);
}

bool HasPtzValues(const sys_camera_set& camera) {
    return fields::PtzHead(camera) != std::tuple(0, 0, 0, 0) ||
           camera.AlarmPointPreset != decltype(camera.AlarmPointPreset){};
}

// A failed read leaves the names empty: sent back as "not available." they would remove the presets.
bool ReadPtzOf(CCamera& camera, ChannelSettings& settings) {
    if (!camera.GetPTZSettings(settings.camera, settings.presetNames))
        return false;
    if (HasPtzValues(settings.camera) ||
        std::ranges::count(settings.presetNames, kUnsetPreset) < kPresetSlots)
        return true;
    settings.presetNames = {};
    return false;
}

}  // namespace

bool IsFailedPtzRead(const ChannelSettings& settings) {
    return !HasPtzValues(settings.camera) && settings.presetNames == PresetNames();
}

void CameraQueries::ReadGeneral(int channel, Answer answer) {
    Read<GeneralBlock>(channel, ReadGeneralOf, std::move(answer));
}

void CameraQueries::ReadMotion(int channel, Answer answer) {
    Read<MotionBlock>(channel, ReadMotionOf, std::move(answer));
}

void CameraQueries::ReadPtz(int channel, Answer answer) {
    Read<PtzBlock>(channel, ReadPtzOf, std::move(answer));
}

void CameraQueries::ReadDetections(int channel, std::function<void(const std::vector<detect_info>&)> answer) {
    threads_[channel].Add([&camera = site_.Live().Camera(channel)] { return camera.GetDetectInfo(); },
                          std::move(answer));
}

template <class Block>
void CameraQueries::Read(int channel, bool (*read)(CCamera&, ChannelSettings&), Answer answer) {
    site_.Settings().AfterSaves([=, this] {
        const auto query = [read, &camera = site_.Live().Camera(channel),
                            settings = site_.Settings().StoredChannel(channel)]() mutable {
            const bool isAnswered = read(camera, settings);
            return std::pair(isAnswered, settings);
        };
        threads_[channel].Add(query, [answer, takeOver = site_.Settings().BeginRead(channel)](auto result) {
            if (result.first)
                takeOver([&](ChannelSettings& settings) {
                    CopyBlock(Block{result.second}, settings);
                    if constexpr (std::is_same_v<Block, GeneralBlock>)
                        fields::OutputTiming(settings.camera) = fields::OutputTiming(result.second.camera);
                });
            answer(result.second);
        });
    });
}

}  // namespace kelvo::VORN_NET
