#pragma once

#include <memory>

#include "core/foundation/Bytes.h"
#include "core/platform/Time.h"

namespace kelvo {
namespace VORN_PEMO {

enum class FrameType : uint32_t {
    Key = 2,            // a picture that decodes alone
    Predicted = 3,      // a picture that needs those before it
    Bidirectional = 4,  // the second kind of predicted picture
    Audio = 5,
    Motion = 6,   // byte 0: started (not 0) or ended
    System = 7,   // a StreamInfo: describes the frames that follow
    Alarm = 9,    // byte 0: the input is on or off
    Marker = 12,  // no data; flushes the channel's recording pipeline
    StreamStatus = 13,
    Detection = 14,  // byte 0: on or off; byte 1: 1 when it counts as motion
    StatusFlag = 15,
};

// The head of one heap block that holds head, data and a zero tail. Only FrameFactor makes one.
struct tagFrame {
    static constexpr size_t kHeadSize = 16;
    // Zero bytes behind the data. The record asks for 8; a decoder may read ahead as far as 64.
    static constexpr size_t kTailSize = 64;

    tagFrame(const tagFrame&) = delete;

    Bytes Data() const { return Record().subspan(kHeadSize); }
    // Head and data, as files and packets hold them.
    Bytes Record() const { return {reinterpret_cast<const uint8_t*>(this), length}; }
    // For the maker of a frame, before it is shared.
    std::span<uint8_t> MutableData() { return {reinterpret_cast<uint8_t*>(this + 1), length - kHeadSize}; }

    bool IsKey() const { return type == FrameType::Key; }
    bool IsVideo() const {
        return IsKey() || type == FrameType::Predicted || type == FrameType::Bidirectional;
    }
    bool IsEvent() const {
        return type == FrameType::Motion || type == FrameType::Alarm || type == FrameType::Detection;
    }

    const uint32_t length;  // head and data
    FrameType type;
    FileTime time;

private:
    friend class FrameFactor;
    tagFrame(uint32_t length, FrameType type, FileTime time) : length(length), type(type), time(time) {}
};
static_assert(sizeof(tagFrame) == tagFrame::kHeadSize);

// Store, panes and clients share one frame, read-only; it goes with its last holder.
using FramePtr = std::shared_ptr<const tagFrame>;
using MutableFramePtr = std::shared_ptr<tagFrame>;

// Any thread may call these. They give null when there is no memory for the frame.
class FrameFactor {
public:
    static MutableFramePtr CreateFrame(FrameType type, FileTime time, Bytes data = {});
    // The caller fills MutableData().
    static MutableFramePtr CreateFrame(FrameType type, FileTime time, size_t dataLength);
    // A copy to change. To keep or pass on a frame, copy the pointer.
    static MutableFramePtr CloneFrame(const tagFrame& frame);
    // Reads one Record(). Null, and a failed reader, when its length does not fit.
    static MutableFramePtr ReadFrame(ByteReader& reader);
};

}  // namespace VORN_PEMO

using VORN_PEMO::FrameFactor;
using VORN_PEMO::FramePtr;
using VORN_PEMO::FrameType;
using VORN_PEMO::MutableFramePtr;
using VORN_PEMO::tagFrame;

}  // namespace kelvo
