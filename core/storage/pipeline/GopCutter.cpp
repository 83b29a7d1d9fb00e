#include "core/storage/pipeline/GopCutter.h"

#include "core/foundation/StreamInfo.h"
#include "core/storage/pipeline/ChannelEvents.h"

namespace kelvo {
namespace {

using VornStorage::DataByte;
using VornStorage::IsSystemGOP;

bool IsOn(const tagFrame& event) {
    return DataByte(event, 0) != 0;
}

}  // namespace

std::optional<VornGOP> GopCutter::Push(FramePtr frame) {
    if (!Admits(*frame))
        return std::nullopt;
    if (awaitingKeyFrame_ && frame->IsEvent()) {
        HoldEarly(std::move(frame));
        return std::nullopt;
    }
    if (frame->type == FrameType::Marker) {
        waiting_.resize(IsSystemGOP(waiting_) ? 1 : 0);
        waitingBytes_ = 0;
        early_.clear();
    } else if (const std::optional<StreamInfo> stream = StreamInfo::From(*frame)) {
        perSecond_ = stream->codec == VideoCodec::MotionJpeg;
    }
    std::optional<VornGOP> closed = StartsGOP(*frame) ? Finish() : std::nullopt;
    const FileTime time = frame->time;
    waitingBytes_ += frame->length;
    waiting_.push_back(std::move(frame));
    if (!awaitingKeyFrame_ && !early_.empty())
        ReleaseEarly(time);
    return closed;
}

std::optional<VornGOP> GopCutter::Finish() {
    waitingBytes_ = 0;
    return waiting_.empty() ? std::nullopt : std::optional(std::exchange(waiting_, {}));
}

std::optional<VornGOP> GopCutter::EndStream() {
    awaitingKeyFrame_ = true;
    // What was told after the last picture, as while the camera froze or as its loss was noticed, is told
    // where no picture follows: a start waits for the next stream, as what comes before its first key
    // frame does, and an end of what was begun before is stored at that picture, where the video ends.
    const auto picture = std::find_if(waiting_.rbegin(), waiting_.rend(),
                                      [](const FramePtr& frame) { return frame->IsVideo(); });
    if (picture == waiting_.rend())
        return Finish();
    const FileTime pictureTime = (*picture)->time;
    VornGOP after(picture.base(), waiting_.end());
    waiting_.erase(picture.base(), waiting_.end());
    for (FramePtr& frame : after) {
        if (!IsEventState(*frame) || frame->time <= pictureTime) {
            waiting_.push_back(std::move(frame));
        } else if (IsOn(*frame) || WaitsToStart(SubjectOf(*frame))) {
            HoldEarly(std::move(frame));
        } else if (MutableFramePtr atPicture = FrameFactor::CloneFrame(*frame)) {
            atPicture->time = pictureTime;
            waiting_.push_back(std::move(atPicture));
        }
    }
    return Finish();
}

bool GopCutter::WaitsToStart(const EventSubject& subject) const {
    return std::ranges::any_of(
        early_, [&](const FramePtr& held) { return SubjectOf(*held) == subject && IsOn(*held); });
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

// Of each subject only what the key frame is to find is kept: a start, an end of what an earlier stream
// recorded as begun, or such an end and a new start.
void GopCutter::HoldEarly(FramePtr event) {
    const auto last = std::find_if(early_.rbegin(), early_.rend(), [&](const FramePtr& held) {
        return SubjectOf(*held) == SubjectOf(*event);
    });
    if (last != early_.rend() && IsOn(**last)) {
        if (IsOn(*event))
            *last = std::move(event);  // the newer one, as a count's
        else
            early_.erase(std::next(last).base());
        return;
    }
    const bool repeatsEnd = last != early_.rend() && !IsOn(*event);
    if (repeatsEnd)
        return;
    if (early_.size() < kMaxEarlyEvents)
        early_.push_back(std::move(event));
    else if (!std::exchange(droppingEvents_, true))
        droppedEvent_ = true;
}

void GopCutter::ReleaseEarly(FileTime keyTime) {
    droppingEvents_ = false;
    for (const FramePtr& event : std::exchange(early_, {})) {
        MutableFramePtr atKeyFrame = FrameFactor::CloneFrame(*event);
        if (!atKeyFrame)
            continue;
        atKeyFrame->time = keyTime;
        waitingBytes_ += atKeyFrame->length;
        waiting_.push_back(std::move(atKeyFrame));
    }
}

}  // namespace kelvo
