#include "core/foundation/Frame.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kelvo::VORN_PEMO {

MutableFramePtr FrameFactor::CreateFrame(FrameType type, FileTime time, size_t dataLength) {
    if (dataLength > std::numeric_limits<uint32_t>::max() - tagFrame::kHeadSize)
        return nullptr;
    const size_t length = tagFrame::kHeadSize + dataLength;
    auto* block = static_cast<uint8_t*>(std::malloc(length + tagFrame::kTailSize));
    if (!block)
        return nullptr;
    std::fill_n(block + length, tagFrame::kTailSize, 0);
    return {new (block) tagFrame(uint32_t(length), type, time), [](tagFrame* frame) { std::free(frame); }};
}

MutableFramePtr FrameFactor::CreateFrame(FrameType type, FileTime time, Bytes data) {
    MutableFramePtr frame = CreateFrame(type, time, data.size());
    if (frame)
        std::copy_n(data.data(), data.size(), frame->MutableData().data());
    return frame;
}

MutableFramePtr FrameFactor::CloneFrame(const tagFrame& frame) {
    return CreateFrame(frame.type, frame.time, frame.Data());
}

MutableFramePtr FrameFactor::ReadFrame(ByteReader& reader) {
    const auto length = reader.Read<uint32_t>();
    const auto type = reader.Read<FrameType>();
    const auto time = reader.Read<FileTime>();
    if (length < tagFrame::kHeadSize) {
        reader.Fail();
        return nullptr;
    }
    const Bytes data = reader.ReadBytes(length - tagFrame::kHeadSize);
    return reader.Ok() ? CreateFrame(type, time, data) : nullptr;
}

}  // namespace kelvo::VORN_PEMO
