#include "core/commands/DetectionBlocks.h"

namespace kelvo::VORN_NET {
namespace {

std::vector<ActionBlock> Listed(const ActionMap& actions) {
    std::vector<ActionBlock> list;
    for (const auto& [type, parameter] : actions)
        list.push_back({type, parameter});
    return list;
}

void AddActions(ActionMap& actions, const std::vector<ActionBlock>& list) {
    for (const ActionBlock& action : list)
        actions.try_emplace(action.type, action.parameter);
}

void CopyWhatFits(const auto& from, auto& to) {
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

}  // namespace

DetectionBlock DetectionBlock::Of(const detect_info& detection) {
    return {.channel = detection.Channel,
            .type = detection.Type,
            .enable = detection.Enable,
            .sensitivity = detection.Sensitivity,
            .interval = detection.Interval,
            .areas = {detection.Areas.begin(), detection.Areas.end()},
            .lines = {detection.Lines.begin(), detection.Lines.end()},
            .sizeFilter = detection.SizeFilter,
            .actions = Listed(detection.Actions)};
}

void DetectionBlock::CopyTo(detect_info& detection) const {
    detection.Channel = channel;
    detection.Type = type;
    detection.Enable = enable;
    detection.Sensitivity = sensitivity;
    detection.Interval = interval;
    CopyWhatFits(areas, detection.Areas);
    detection.Lines = {};
    CopyWhatFits(lines, detection.Lines);
    detection.SizeFilter = sizeFilter;
    detection.Actions.clear();
    AddActions(detection.Actions, actions);
}

ChannelActionsBlock ChannelActionsBlock::Of(const ChannelDetections& channel) {
    ChannelActionsBlock block;
    for (const auto& [number, actions] : channel.alarmActions)
        block.inputs.push_back({number, Listed(actions)});
    for (const auto& [type, detection] : channel.detections)
        block.detections.push_back(DetectionBlock::Of(detection));
    return block;
}

std::map<int, ActionMap> ChannelActionsBlock::AlarmActions() const {
    std::map<int, ActionMap> actions;
    for (const InputBlock& input : inputs)
        AddActions(actions[input.number], input.actions);
    return actions;
}

AlarmActionsBlock AlarmActionsBlock::Of(const std::map<int, ChannelDetections>& channels) {
    AlarmActionsBlock block;
    for (const auto& [channel, detections] : channels)
        block.channels.emplace_back(channel, ChannelActionsBlock::Of(detections));
    return block;
}

std::optional<std::map<int, ChannelDetections>> AlarmActionsBlock::AppliedTo(
    const CameraList& cameras) const {
    const auto exists = [&](int channel) { return channel >= 0 && channel < std::ssize(cameras); };
    std::map<int, ChannelDetections> touched;
    for (const auto& [channel, block] : channels) {
        if (!exists(channel) || !std::ranges::all_of(block.detections, exists, &DetectionBlock::channel))
            return std::nullopt;
        touched[channel] = {.alarmActions = block.AlarmActions()};
        // A detection goes to the channel that it names itself.
        for (const DetectionBlock& detection : block.detections) {
            const sys_camera_set& camera = cameras[detection.channel];
            touched.try_emplace(detection.channel, ChannelDetections{camera.Detections, camera.AlarmActions});
            detection.CopyTo(touched[detection.channel].detections[detection.type]);
        }
    }
    return touched;
}

}  // namespace kelvo::VORN_NET
