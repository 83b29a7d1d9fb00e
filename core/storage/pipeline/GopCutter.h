#pragma once

#include <optional>

#include "core/storage/VornGOP.h"

namespace kelvo {

// Cuts one channel's frames into GOPs: at each key frame, or for Motion JPEG at each new second.
// A system frame heads a GOP of its own. Not thread-safe.
class GopCutter {
public:
    static constexpr int kMaxVideoFrames = 256;
    // For a stream that sends sound or events and no pictures.
    static constexpr size_t kMaxFrames = 8192;

    // Returns the GOP that `frame` closes, if any. A marker drops what waits, except a system frame.
    // When a GOP outgrows kMaxVideoFrames its video is dropped, and video resumes at a key frame.
    std::optional<VornGOP> Push(FramePtr frame);
    // The unfinished GOP.
    std::optional<VornGOP> Finish();

private:
    bool StartsGOP(const tagFrame& frame) const;
    bool AdmitVideo(const tagFrame& frame);

    VornGOP waiting_;
    int videoFrames_ = 0;
    bool perSecond_ = false;
    bool awaitingKeyFrame_ = true;
};

}  // namespace kelvo
