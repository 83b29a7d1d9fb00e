#pragma once

#include <array>
#include <mutex>

#include "core/codec/AudioDecoder.h"
#include "core/platform/Clock.h"
#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// Plays the audio frames of one stream. At most ten wait for the loudspeaker: once it has fallen that
// far behind, frames are dropped until eight of them have been played. The ten buffers are made once
// for a format and used again. Not thread-safe.
class CVornSoundDev {
public:
    explicit CVornSoundDev(SoundDevices& devices) : devices_(devices) {}

    // Sets the format of the frames that follow; one that cannot be decoded means silence. False,
    // and nothing changes, for the format in use and for "no audio".
    bool Open(const AudioFormat& format);
    void Play(const tagFrame& frame, SteadyTime now);
    // Drops what waits. The loudspeaker stays open, so that what follows plays without a gap.
    void Reset();
    // Lets go of the loudspeaker when no frame has come for a while. Returns when to ask again.
    std::optional<SteadyTime> CloseWhenIdle(SteadyTime now);

private:
    static constexpr size_t kRingSize = 10;

    void Close();
    size_t Supply(std::span<int16_t> output);

    SoundDevices& devices_;
    AudioFormat format_;
    std::optional<AudioDecoder> decoder_;
    SteadyTime lastFrameAt_;

    std::mutex ringMutex_;  // shared with the sound thread
    // `queued_` buffers from `first_` on wait to be heard; the sound thread touches no other.
    std::array<Pcm, kRingSize> ring_;
    size_t first_ = 0;
    size_t queued_ = 0;
    size_t playedOfFirst_ = 0;
    bool draining_ = false;

    PcmFormat sinkFormat_;
    std::unique_ptr<SoundStream> sink_;
};

}  // namespace kelvo
