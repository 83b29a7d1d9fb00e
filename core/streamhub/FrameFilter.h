#pragma once

#include "core/foundation/Frame.h"

namespace kelvo::VORN_NET {

// Decides which live frames one connection gets. It never lets a predicted frame pass whose
// predecessors, back to their key frame, have not all been queued.
class FrameFilter {
public:
    // `pacing` 0 is the full stream, N every N-th of the key frames, system frames and motion and alarm
    // events, counted together, and no predicted frame. Motion and alarm events pass whether due or not.
    void SetVideo(bool on, int pacing);
    bool TakesVideo() const { return video_; }
    void SetAudio(bool on) { audio_ = on; }

    // Asked once for each frame, in order. If a frame that passed is not queued, OnRefused() follows.
    bool Passes(FrameType type, bool queueIsFull);
    void OnRefused() { waitKeyFrame_ = true; }

private:
    bool IsKeyFrameDue();

    bool video_ = false;
    bool audio_ = false;
    bool waitKeyFrame_ = true;
    int pacingInterval_ = 0;
    int pacingCounter_ = 0;
};

}  // namespace kelvo::VORN_NET
