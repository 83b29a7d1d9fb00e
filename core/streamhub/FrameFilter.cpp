#include "core/streamhub/FrameFilter.h"

#include <algorithm>

namespace kelvo::VORN_NET {

void FrameFilter::SetVideo(bool on, int pacing) {
    video_ = on;
    pacingInterval_ = std::max(pacing, 0);
    pacingCounter_ = 0;
    if (!on)
        waitKeyFrame_ = true;
}

bool FrameFilter::Passes(FrameType type, bool queueIsFull) {
    const bool takesVideo = video_ && !(waitKeyFrame_ && queueIsFull);
    switch (type) {
        case FrameType::Key:
            waitKeyFrame_ = !(takesVideo && IsKeyFrameDue());
            return !waitKeyFrame_;
        case FrameType::Predicted:
        case FrameType::Bidirectional:
            if (pacingInterval_ != 0)
                waitKeyFrame_ = true;
            return !waitKeyFrame_;
        // In key-frame mode these count with the key frames.
        case FrameType::System:
            return takesVideo && IsKeyFrameDue();
        // They count too, but the start or end of an event is never left out: a channel whose events
        // come with its key frames alone would else miss some.
        case FrameType::Motion:
        case FrameType::Alarm:
            if (takesVideo)
                IsKeyFrameDue();
            return takesVideo;
        case FrameType::Audio:
            return audio_;
        default:
            return true;
    }
}

bool FrameFilter::IsKeyFrameDue() {
    if (++pacingCounter_ < pacingInterval_)
        return false;
    pacingCounter_ = 0;
    return true;
}

}  // namespace kelvo::VORN_NET
