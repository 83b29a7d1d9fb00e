#pragma once

#include "core/protocol/CommandPayload.h"
#include "core/site/ChannelSettings.h"

namespace kelvo::VORN_NET {

void Fields(auto& io, MaybeConst<AreaRect> auto& area) {
    io(area.Left, area.Top, area.Right, area.Bottom);
}

void Fields(auto& io, MaybeConst<line_info> auto& line) {
    io(line.x1, line.y1, line.x2, line.y2, line.dir);
}

struct ActionBlock {
    ActionType type = ActionType::None;
    QString parameter;
};

void Fields(auto& io, MaybeConst<ActionBlock> auto& action) {
    io(action.type, action.parameter);
    io.Require(action.type >= ActionType::None && action.type <= ActionType::GoToPreset);
}

struct InputBlock {
    int number = 0;
    std::vector<ActionBlock> actions;
};

void Fields(auto& io, MaybeConst<InputBlock> auto& input) {
    io(input.number, Counted(input.actions));
    io.Require(input.number >= 0);
}

// A detection with as many areas and lines as the peer likes.
struct DetectionBlock {
    int channel = 0;
    DetectType type = DetectType::None;
    bool enable = false;
    int sensitivity = 0;
    int interval = 0;
    std::vector<AreaRect> areas;
    std::vector<line_info> lines;
    AreaRect sizeFilter;
    std::vector<ActionBlock> actions;

    static DetectionBlock Of(const detect_info& detection);
    // Areas and lines for which the record has no room are left out.
    void CopyTo(detect_info& detection) const;
};

// What a detection looks for, and where.
void DetectionRule(auto& io, MaybeConst<DetectionBlock> auto& block) {
    io(block.type, block.enable, block.sensitivity, block.interval, Counted(block.areas),
       Counted(block.lines), block.sizeFilter);
    io.Require(block.type >= DetectType::None && block.type <= DetectType::Tampering);
}

void Fields(auto& io, MaybeConst<DetectionBlock> auto& block) {
    io(block.channel);
    DetectionRule(io, block);
    io(Counted(block.actions));
}

// The alarm inputs' actions and the detections of one channel.
struct ChannelActionsBlock {
    std::vector<InputBlock> inputs;
    std::vector<DetectionBlock> detections;

    static ChannelActionsBlock Of(const ChannelDetections& channel);
    // Of an action that is listed twice for an input, the first counts.
    std::map<int, ActionMap> AlarmActions() const;
};

void Fields(auto& io, MaybeConst<ChannelActionsBlock> auto& block) {
    io(Counted(block.inputs), Counted(block.detections));
}

// Of "SetAlarmActions".
struct AlarmActionsBlock {
    std::vector<std::pair<int, ChannelActionsBlock>> channels;

    static AlarmActionsBlock Of(const std::map<int, ChannelDetections>& channels);
    // What becomes of each channel that the block touches; nothing when it names one that does not exist.
    std::optional<std::map<int, ChannelDetections>> AppliedTo(const CameraList& cameras) const;
};

void Fields(auto& io, MaybeConst<AlarmActionsBlock> auto& block) {
    auto count = int32_t(block.channels.size());
    io(count);
    io.Repeat(count, block.channels, [&](auto& entry) { io(entry.first, entry.second); });
}

}  // namespace kelvo::VORN_NET
