#pragma once

#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// With more than `high` video frames waiting, frames are dropped until at most `low` wait.
struct Watermarks {
    int high;
    int low;
};

inline constexpr Watermarks kCameraWatermarks{30, 10};
inline constexpr Watermarks kKeyFramesOnlyWatermarks{3, 1};
inline constexpr Watermarks kRemoteWatermarks{30, 5};
inline constexpr Watermarks kRemoteLowLatencyWatermarks{8, 3};

// The way in for a live channel's frames. It keeps the picture close to real time by dropping what
// the decoder cannot keep up with or nobody looks at, and goes on at the next key frame.
// Thread-safe; Push never waits for the decoder.
class LiveFeed {
public:
    LiveFeed(ProcThread& pool, SoundDevices* sound, Watermarks watermarks = kCameraWatermarks);

    // To be linked to the channel's pane.
    const std::shared_ptr<VornFilterObj>& Filter() const { return filter_; }
    void SetWatermarks(Watermarks watermarks);

    // Any frame of the channel. False when it was dropped.
    bool Push(const FramePtr& frame);

private:
    bool AdmitsVideo(const tagFrame& frame);

    const std::shared_ptr<VornFilterObj> filter_;
    std::mutex mutex_;
    Watermarks watermarks_;
    bool overflow_ = false;
    bool waitForKeyFrame_ = false;
};

}  // namespace kelvo
