#include "core/optolink/EventFrames.h"

namespace kelvo::optolink {
namespace {

constexpr size_t kDetailOffset = 19;
constexpr size_t kBoundaryDetailOffset = 20;

FramePtr ToFrame(FrameType type, FileTime time, const ByteWriter& data) {
    return FrameFactor::CreateFrame(type, time, AsBytes(data.Data()));
}

ByteWriter DetectionHead(DetectType kind, bool on) {
    ByteWriter data;
    data.Write<uint8_t>(on).Write<uint8_t>(uint8_t(kind));
    data.WriteZeros((kind == DetectType::Boundary ? kBoundaryDetailOffset : kDetailOffset) -
                    data.Data().size());
    return data;
}

}  // namespace

FramePtr MotionFrame(FileTime time, bool on) {
    return ToFrame(FrameType::Motion, time, ByteWriter().Write<uint8_t>(on));
}

FramePtr AlarmFrame(FileTime time, int input, bool on) {
    return ToFrame(FrameType::Alarm, time, ByteWriter().Write<uint8_t>(on).Write<uint8_t>(input));
}

FramePtr DetectionFrame(FileTime time, DetectType kind, bool on, const AreaRect& object) {
    ByteWriter data = DetectionHead(kind, on);
    for (const int edge : {object.Left, object.Top, object.Right, object.Bottom})
        data.Write<uint16_t>(std::max(edge, 0));
    return ToFrame(FrameType::Detection, time, data);
}

FramePtr CountingFrame(FileTime time, bool on, int in, int out) {
    return ToFrame(FrameType::Detection, time,
                   DetectionHead(DetectType::Counting, on).Write<int32_t>(in).Write<int32_t>(out));
}

FramePtr PlayStatusFrame(FileTime time, FileTime position, PlayState state, int speed) {
    return ToFrame(FrameType::StreamStatus, time,
                   ByteWriter().Write<FileTime>(position).Write<PlayState>(state).Write<int32_t>(speed));
}

}  // namespace kelvo::optolink
