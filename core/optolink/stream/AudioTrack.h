#pragma once

#include "core/codec/Resampler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo::optolink {

// Makes frames out of the sound of one connection: as it comes when an AudioType describes it,
// else converted to PCM.
class AudioTrack {
public:
    explicit AudioTrack(const AVCodecParameters& parameters);

    // Of type None when the sound cannot be used, or is not described yet.
    const AudioFormat& Format() const { return format_; }
    // MPEG sound tells its rate, its channels and its layer only in its frames: until the first has come,
    // the sound is not described.
    bool IsDescribed() const { return !awaitsFrame_; }
    // Null when the packet gives no sound.
    FramePtr ToFrame(const AVPacket& packet, FileTime time);

private:
    void Describe(const AVCodecParameters& parameters);
    void DescribeByFrame(const AVPacket& packet);
    void OpenDecoder(const AVCodecParameters& parameters);

    bool awaitsFrame_ = false;
    AudioFormat format_;
    AvPtr<AVCodecContext> decoder_;
    Resampler resampler_;
};

}  // namespace kelvo::optolink
