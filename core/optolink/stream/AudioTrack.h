#pragma once

#include "core/codec/Resampler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo::optolink {

// Makes frames out of the sound of one connection: as it comes when an AudioType describes it,
// else converted to PCM.
class AudioTrack {
public:
    explicit AudioTrack(const AVCodecParameters& parameters);

    // Of type None when the sound cannot be used.
    const AudioFormat& Format() const { return format_; }
    // Null when the packet gives no sound.
    FramePtr ToFrame(const AVPacket& packet, FileTime time);

private:
    void OpenDecoder(const AVCodecParameters& parameters);

    AudioFormat format_;
    AvPtr<AVCodecContext> decoder_;
    Resampler resampler_;
};

}  // namespace kelvo::optolink
