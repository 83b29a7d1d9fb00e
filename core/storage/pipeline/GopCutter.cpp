#include "core/storage/pipeline/GopCutter.h"

#include "core/foundation/StreamInfo.h"

namespace kelvo {

using VornStorage::IsSystemGOP;

std::optional<VornGOP> GopCutter::Push(FramePtr frame) {
    if (!Admits(*frame))
        return std::nullopt;
    if (frame->type == FrameType::Marker) {
        waiting_.resize(IsSystemGOP(waiting_) ? 1 : 0);
        waitingBytes_ = 0;
    } else if (const std::optional<StreamInfo> stream = StreamInfo::From(*frame)) {
        perSecond_ = stream->codec == VideoCodec::MotionJpeg;
    }
    std::optional<VornGOP> closed = StartsGOP(*frame) ? Finish() : std::nullopt;
    waitingBytes_ += frame->length;
    waiting_.push_back(std::move(frame));
    return closed;
}

std::optional<VornGOP> GopCutter::Finish() {
    waitingBytes_ = 0;
    return waiting_.empty() ? std::nullopt : std::optional(std::exchange(waiting_, {}));
}

bool GopCutter::StartsGOP(const tagFrame& frame) const {
    if (frame.type == FrameType::System || waiting_.size() >= kMaxFrames || waitingBytes_ >= kMaxBytes)
        return true;
    if (IsSystemGOP(waiting_))
        return frame.IsKey() || frame.type == FrameType::Marker;
    if (!frame.IsKey())
        return false;
    return !perSecond_ || std::ranges::none_of(waiting_, &tagFrame::IsVideo) ||
           frame.time.Floor(1s) != waiting_.front()->time.Floor(1s);
}

bool GopCutter::Admits(const tagFrame& frame) {
    if (frame.type == FrameType::System || frame.IsKey())
        awaitingKeyFrame_ = !frame.IsKey();
    return !(awaitingKeyFrame_ && frame.IsVideo());
}

}  // namespace kelvo
