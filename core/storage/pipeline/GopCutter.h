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
    // Events that wait for a stream's first key frame; more of them are dropped.
    static constexpr size_t kMaxEarlyEvents = 64;

    // Returns the GOP that `frame` closes, if any. A marker drops what waits, except a system frame.
    // Video before a stream's first key frame is dropped. An event before it, as a camera reports an
    // input that is on when it connects, waits for that key frame and joins its GOP with its time; one
    // that ends before then goes with its start, so that no recording holds an event without video.
    std::optional<VornGOP> Push(FramePtr frame);
    // The unfinished GOP. Events that wait for a key frame keep waiting.
    std::optional<VornGOP> Finish();
    // The stream has broken off: the unfinished GOP, and the next stream begins at its first key frame.
    // Of the events told after its last picture, the ends of what was begun before are stored at that
    // picture, and the others wait for the next stream's first key frame.
    std::optional<VornGOP> EndStream();
    // Whether an event has been dropped since the last call, as too many waited for a key frame. Told
    // once for those that wait for the same key frame.
    bool TakeDroppedEvent() { return std::exchange(droppedEvent_, false); }

private:
    bool StartsGOP(const tagFrame& frame) const;
    bool Admits(const tagFrame& frame);
    bool WaitsToStart(const std::pair<FrameType, uint8_t>& subject) const;
    void HoldEarly(FramePtr event);
    void ReleaseEarly(FileTime keyTime);

    VornGOP waiting_;
    uint64_t waitingBytes_ = 0;
    bool perSecond_ = false;
    bool awaitingKeyFrame_ = true;
    VornGOP early_;
    bool droppedEvent_ = false;
    bool droppingEvents_ = false;
};

}  // namespace kelvo
