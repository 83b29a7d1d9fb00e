#include "core/storage/pipeline/GopCutter.h"

#include "core/foundation/StreamInfo.h"

namespace kelvo {

using VornStorage::IsSystemGOP;

std::optional<VornGOP> GopCutter::Push(FramePtr frame) {
    if (frame->type == FrameType::Marker) {
        waiting_.resize(IsSystemGOP(waiting_) ? 1 : 0);
        videoFrames_ = 0;
    } else if (const std::optional<StreamInfo> stream = StreamInfo::From(*frame)) {
        perSecond_ = stream->codec == VideoCodec::MotionJpeg;
    }
    std::optional<VornGOP> closed = StartsGOP(*frame) ? Finish() : std::nullopt;
    if (!frame->IsVideo() || AdmitVideo(*frame))
        waiting_.push_back(std::move(frame));
    return closed;
}

std::optional<VornGOP> GopCutter::Finish() {
    videoFrames_ = 0;
    return waiting_.empty() ? std::nullopt : std::optional(std::exchange(waiting_, {}));
}

bool GopCutter::StartsGOP(const tagFrame& frame) const {
    if (frame.type == FrameType::System || waiting_.size() >= kMaxFrames)
        return true;
    if (IsSystemGOP(waiting_))
        return frame.IsKey() || frame.type == FrameType::Marker;
    if (!frame.IsKey())
        return false;
    return !perSecond_ || videoFrames_ == 0 || videoFrames_ >= kMaxVideoFrames ||
           frame.time.Floor(1s) != waiting_.front()->time.Floor(1s);
}

bool GopCutter::AdmitVideo(const tagFrame& frame) {
    if (videoFrames_ >= kMaxVideoFrames) {
        std::erase_if(waiting_, [](const FramePtr& waiting) { return waiting->IsVideo(); });
        videoFrames_ = 0;
        awaitingKeyFrame_ = true;
    }
    if (awaitingKeyFrame_ && !frame.IsKey())
        return false;
    awaitingKeyFrame_ = false;
    ++videoFrames_;
    return true;
}

}  // namespace kelvo
