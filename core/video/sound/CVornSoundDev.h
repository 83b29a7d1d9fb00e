#pragma once

#include <deque>
#include <mutex>

#include "core/codec/AudioDecoder.h"
#include "core/platform/Clock.h"
#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// Plays the audio frames of one stream. At most ten wait for the loudspeaker: once it has fallen that
// far behind, frames are dropped until eight of them have been played. Not thread-safe.
class CVornSoundDev {
public:
    explicit CVornSoundDev(SoundDevices& devices) : devices_(devices) {}

    // Sets the format of the frames that follow; one that cannot be decoded means silence. False,
    // and nothing changes, for the format in use and for "no audio".
    bool Open(const AudioFormat& format);
    void Play(const tagFrame& frame, SteadyTime now);
    // Drops what waits and lets go of the loudspeaker until the next frame.
    void Reset();
    // Does the same when no frame has come for a while. Returns when to ask again.
    std::optional<SteadyTime> CloseWhenIdle(SteadyTime now);

private:
    void Write(std::vector<int16_t> samples);
    size_t Supply(std::span<int16_t> output);

    SoundDevices& devices_;
    AudioFormat format_;
    std::optional<AudioDecoder> decoder_;
    SteadyTime lastFrameAt_;

    std::mutex ringMutex_;  // shared with the sound thread
    std::deque<std::vector<int16_t>> ring_;
    size_t playedOfFirst_ = 0;
    bool draining_ = false;

    PcmFormat sinkFormat_;
    std::unique_ptr<SoundStream> sink_;
};

}  // namespace kelvo
