#include "core/site/ChannelSettings.h"

#include "core/config/CameraFields.h"

namespace kelvo {

std::set<ChannelSection> ChangedSections(const ChannelSettings& before, const ChannelSettings& after) {
    std::set<ChannelSection> changed;
    // What still differs once every other section has been levelled is general.
    ChannelSettings rest = after;
    const auto level = [&](ChannelSection section, const auto& fieldsOf) {
        if (fieldsOf(rest) != fieldsOf(before))
            changed.insert(section);
        fieldsOf(rest) = fieldsOf(before);
    };

    fields::SavedApart(rest.camera) = fields::SavedApart(before.camera);
    level(ChannelSection::Schedule, [](auto& all) { return std::tie(all.camera.Scheduale, all.periods); });
    level(ChannelSection::Motion, [](auto& all) { return std::tie(all.motionAreas); });
    level(ChannelSection::Mask, [](auto& all) { return std::tie(all.camera.MaskRect); });
    level(ChannelSection::Ptz, [](auto& all) {
        return std::tuple_cat(fields::PtzHead(all.camera), fields::PtzKeys(all.camera),
                              std::tie(all.camera.AlarmPointPreset, all.presetNames));
    });
    level(ChannelSection::Outputs, [](auto& all) {
        return std::tuple_cat(fields::OutputTiming(all.camera), std::tie(all.camera.OutputState));
    });
    if (rest != before)
        changed.insert(ChannelSection::General);
    return changed;
}

ChannelSettings PreparedForSave(const ChannelSettings& stored, ChannelSettings edited) {
    fields::SavedApart(edited.camera) = fields::SavedApart(stored.camera);
    if (edited.camera.OriginalSize)
        edited.camera.Zoom.Ratio = 0;
    std::erase_if(edited.periods, [](const auto& period) { return period.RecMode == RecordMode::None; });
    return edited;
}

CameraCapabilities CameraCapabilities::Of(const CCamera& camera) {
    return {
        .resolutions = camera.GetResolutionList(),
        .qualities = camera.GetQualityList(),
        .videoFormats = camera.GetVideoFormatList(),
        .frameRates = camera.GetFrameRateList(),
        .ptzProtocols = camera.GetPTZProtocolList(),
        .motionAreaCount = camera.GetMotionAreaCount(),
        .sensitivity = camera.GetSensitivityInfo(),
        .customPtzCommands = camera.QueryCapability5(),
        .heldMoves = camera.HoldsMoves(),
        .inputCount = camera.GetInputCount(),
        .outputCount = camera.GetOutputCount(),
    };
}

}  // namespace kelvo
