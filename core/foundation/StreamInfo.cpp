#include "core/foundation/StreamInfo.h"

#include <cstddef>

namespace kelvo {

static_assert(sizeof(StreamInfo) == StreamInfo::kSize && offsetof(StreamInfo, frameRate) == 16 &&
                  offsetof(StreamInfo, audio) == 24 && offsetof(StreamInfo, reserved) == 44,
              "The struct is the binary form.");

std::optional<StreamInfo> StreamInfo::From(const tagFrame& frame) {
    if (frame.type != FrameType::System || frame.Data().size() < kSize)
        return std::nullopt;
    StreamInfo info;
    std::memcpy(static_cast<void*>(&info), frame.Data().data(), kSize);
    return info;
}

MutableFramePtr StreamInfo::ToFrame(FileTime time) const {
    return FrameFactor::CreateFrame(FrameType::System, time,
                                    Bytes(reinterpret_cast<const uint8_t*>(this), kSize));
}

QSize StreamInfo::PictureSize() const {
    const auto fits = [](int32_t side) { return side != 0 && side >= -kMaxSide && side <= kMaxSide; };
    return fits(width) && fits(height) ? QSize(std::abs(width), std::abs(height)) : QSize(0, 0);
}

// By bytes, so that a frame rate that is not a number still equals itself.
bool StreamInfo::operator==(const StreamInfo& other) const {
    return std::memcmp(this, &other, kSize) == 0;
}

}  // namespace kelvo
