#include "core/optolink/stream/StreamHealth.h"

#include <cmath>

#include "core/optolink/Sleep.h"

namespace kelvo::optolink {
namespace {

constexpr auto kVideoLossAfter = 3s;
constexpr auto kCountingTime = 2s;
constexpr double kHighestCredibleRate = 240;

}  // namespace

void StreamHealth::Linked() {
    const std::lock_guard lock(mutex_);
    failure_.reset();
    pictureDue_ = RealNow() + kVideoLossAfter;
}

void StreamHealth::PictureArrived() {
    const std::lock_guard lock(mutex_);
    status_ = LinkStatus::Streaming;
    pictureDue_ = RealNow() + kVideoLossAfter;
}

void StreamHealth::Measure(const tagFrame& frame) {
    const std::lock_guard lock(mutex_);
    if (const auto info = StreamInfo::From(frame)) {
        video_ = {.size = info->PictureSize(), .format = info->codec};
        if (info->frameRate >= 1 && info->frameRate <= kHighestCredibleRate)
            video_->frameRate = std::lround(info->frameRate);
        countingSince_ = {};
    }
    if (!frame.IsVideo() || !video_)
        return;

    ++picturesCounted_;
    const std::chrono::duration<double> span = frame.time - countingSince_;
    if (span >= 0s && span < kCountingTime)
        return;
    // Any other span is the first one, or a jump of the clock. The first count after a description
    // starts with the pictures that a connection hands out at once, closer than their spacing.
    if (span >= kCountingTime && span < 2 * kCountingTime && !firstCount_)
        video_->frameRate = std::max<int>(1, std::lround(picturesCounted_ / span.count()));
    firstCount_ = countingSince_ == FileTime{};
    countingSince_ = frame.time;
    picturesCounted_ = 0;
}

void StreamHealth::Ended(LinkStatus status, std::optional<LinkFailure> failure) {
    const std::lock_guard lock(mutex_);
    status_ = status;
    if (failure)
        failure_ = std::move(failure);
    pictureDue_.reset();
    video_.reset();
}

LinkStatus StreamHealth::GetStatus() const {
    const std::lock_guard lock(mutex_);
    return pictureDue_ && RealNow() > *pictureDue_ ? LinkStatus::VideoLoss : status_;
}

std::optional<VideoSettings> StreamHealth::Video() const {
    const std::lock_guard lock(mutex_);
    return video_;
}

std::optional<LinkFailure> StreamHealth::LastFailure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace kelvo::optolink
