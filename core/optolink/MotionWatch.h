#pragma once

#include <condition_variable>
#include <deque>

#include "core/foundation/TVornThread.h"
#include "core/optolink/LinkContext.h"

namespace kelvo::optolink {

// Gives a stream the motion frames that its camera does not send. While an area is enabled it decodes
// the video on a thread of its own; otherwise it decodes nothing. Motion that is on ends with the
// pictures, the areas or the watch. Thread-safe.
class MotionWatch {
public:
    explicit MotionWatch(const LinkContext& context);

    MotionState Read() const;
    // False when the areas cannot be saved; the old ones then stay.
    bool Write(const MotionAreaSet& areas);

    // Takes the stream's system and video frames and never waits. When decoding falls behind, what
    // is queued is skipped and the watch goes on from the next key frame.
    void Push(const FramePtr& frame);

private:
    void Run(std::stop_token stop);

    const LinkContext& context_;
    mutable std::mutex mutex_;
    std::condition_variable_any queued_;
    MotionAreaSet areas_;
    VideoCodec codec_ = VideoCodec::H264;
    std::deque<FramePtr> queue_;
    bool needsKeyFrame_ = true;
    bool startAnew_ = true;
    TVornThread thread_;
};

}  // namespace kelvo::optolink
