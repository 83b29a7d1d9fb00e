#include "core/optolink/stream/StreamHealth.h"

#include <cmath>

#include "core/optolink/Sleep.h"

namespace kelvo::optolink {
namespace {

constexpr auto kVideoLossAfter = 3s;
constexpr auto kCountingTime = 4s;
constexpr double kHighestCredibleRate = 240;

}  // namespace

void StreamHealth::Linked() {
    const std::lock_guard lock(mutex_);
    pictureDue_ = RealNow() + kVideoLossAfter;
}

void StreamHealth::Described(const StreamInfo& info) {
    const std::lock_guard lock(mutex_);
    video_ = {.size = info.PictureSize(), .format = info.codec};
    if (info.frameRate >= 1 && info.frameRate <= kHighestCredibleRate)
        video_->frameRate = std::lround(info.frameRate);
    countingSince_ = RealNow();
    picturesCounted_ = 0;
}

void StreamHealth::PictureArrived() {
    const SteadyTime now = RealNow();
    const std::lock_guard lock(mutex_);
    status_ = LinkStatus::Streaming;
    pictureDue_ = now + kVideoLossAfter;

    ++picturesCounted_;
    if (const std::chrono::duration<double> span = now - countingSince_; video_ && span >= kCountingTime) {
        video_->frameRate = std::max<int>(1, std::lround(picturesCounted_ / span.count()));
        countingSince_ = now;
        picturesCounted_ = 0;
    }
}

void StreamHealth::Ended(LinkStatus status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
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

}  // namespace kelvo::optolink
