#pragma once

#include <optional>

#include "core/storage/VornGOP.h"

namespace kelvo {

// Cuts one channel's frames into GOPs: at each key frame, or for Motion JPEG at each new second.
// A system frame heads a GOP of its own. Not thread-safe.
class GopCutter {
public:
    // A GOP that reaches either is closed without a key frame; the next one continues it.
    static constexpr size_t kMaxFrames = 8192;
    static constexpr uint64_t kMaxBytes = 32 << 20;

    // Returns the GOP that `frame` closes, if any. A marker drops what waits, except a system frame.
    // Video before a stream's first key frame is dropped.
    std::optional<VornGOP> Push(FramePtr frame);
    // The unfinished GOP.
    std::optional<VornGOP> Finish();

private:
    bool StartsGOP(const tagFrame& frame) const;
    bool Admits(const tagFrame& frame);

    VornGOP waiting_;
    uint64_t waitingBytes_ = 0;
    bool perSecond_ = false;
    bool awaitingKeyFrame_ = true;
};

}  // namespace kelvo
