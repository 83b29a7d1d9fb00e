#pragma once

#include <vector>

#include "core/foundation/Frame.h"

namespace kelvo {
namespace VornStorage {

// Consecutive frames of one channel: the unit that is decided on, written and read.
using VornGOP = std::vector<FramePtr>;

// Such a GOP describes the stream. Only its first frame counts.
inline bool IsSystemGOP(const VornGOP& gop) {
    return !gop.empty() && gop.front()->type == FrameType::System;
}

// Zero when the frame is shorter.
inline uint8_t DataByte(const tagFrame& frame, size_t index) {
    return index < frame.Data().size() ? frame.Data()[index] : 0;
}

// The frames' heads and data.
inline uint64_t BodySize(const VornGOP& gop) {
    uint64_t size = 0;
    for (const FramePtr& frame : gop)
        size += frame->length;
    return size;
}

}  // namespace VornStorage

using VornStorage::VornGOP;

}  // namespace kelvo
