#pragma once

#include "core/codec/Resampler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

// Decodes the audio frames of one stream. Not thread-safe.
class AudioDecoder {
public:
    // With a `target` the sound is also brought to that rate and channel count.
    explicit AudioDecoder(const AudioFormat& format, std::optional<PcmFormat> target = std::nullopt);

    // False for an audio type without a decoder, or a format that its decoder refuses.
    bool IsOpen() const { return context_ != nullptr; }

    // No samples come out of damaged data.
    Pcm Decode(Bytes data);
    // The same into `pcm`, whose room is used again.
    void Decode(Bytes data, Pcm& pcm);

private:
    AvPtr<AVCodecContext> context_;
    AudioType type_;
    Resampler resampler_;
};

}  // namespace kelvo
