#include "core/video/filter/LiveFeed.h"

namespace kelvo {
namespace {

constexpr int kMaxQueuedAudioFrames = 5;

}  // namespace

LiveFeed::LiveFeed(ProcThread& pool, SoundDevices* sound, Watermarks watermarks)
    : filter_(std::make_shared<VornFilterObj>(pool, sound)), watermarks_(watermarks) {
    filter_->SetSpeed(0);
}

void LiveFeed::SetWatermarks(Watermarks watermarks) {
    const std::scoped_lock lock(mutex_);
    watermarks_ = watermarks;
}

bool LiveFeed::Push(const FramePtr& frame) {
    if (!frame)
        return false;
    const std::scoped_lock lock(mutex_);
    if (frame->IsVideo())
        return AdmitsVideo(*frame) && filter_->PushFrame(frame);
    if (frame->type == FrameType::Audio)
        return filter_->GetQueueSizes().audio < kMaxQueuedAudioFrames && filter_->PushFrame(frame);
    const bool newStream = filter_->PushFrame(frame);
    waitForKeyFrame_ |= newStream;
    return newStream;
}

bool LiveFeed::AdmitsVideo(const tagFrame& frame) {
    overflow_ = filter_->GetQueueSizes().video > (overflow_ ? watermarks_.low : watermarks_.high);
    if (overflow_ || !filter_->IsVideoNeeded())
        waitForKeyFrame_ = true;
    else if (frame.IsKey())
        waitForKeyFrame_ = false;
    return !waitForKeyFrame_;
}

}  // namespace kelvo
