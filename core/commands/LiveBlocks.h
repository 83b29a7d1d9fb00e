#pragma once

#include "core/commands/PerChannel.h"

namespace kelvo::VORN_NET {

// Which live frames a connection gets. A higher number N means every N-th key frame.
enum class CaptureMode { AllFrames = 0, KeyFrames = 1, EverySecondKeyFrame = 2 };

// The lamps of the live window, in "AckGetFakeViewerStatus".
struct ChannelStatusBlock {
    std::vector<int32_t> recordState;  // 1 or more: recording
    std::vector<uint8_t> alarmActive;
    std::vector<int32_t> alarmState;
    std::vector<uint8_t> statusFlag1;  // reserved
    std::vector<uint8_t> motionActive;
    std::vector<int32_t> motionState;
    std::vector<uint8_t> statusFlag2;  // reserved

    static ChannelStatusBlock ForChannels(int count) {
        const std::vector<int32_t> numbers(count);
        const std::vector<uint8_t> flags(count);
        return {numbers, flags, numbers, flags, flags, numbers, flags};
    }
};

void Fields(auto& io, MaybeConst<ChannelStatusBlock> auto& block) {
    io(block.recordState, block.alarmActive, block.alarmState, block.statusFlag1, block.motionActive,
       block.motionState, block.statusFlag2);
}

}  // namespace kelvo::VORN_NET
