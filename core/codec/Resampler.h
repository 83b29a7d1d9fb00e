#pragma once

#include <optional>

#include "core/codec/AvHandles.h"
#include "core/codec/Pcm.h"

namespace kelvo {

// Turns one stream of decoded sound, in whatever sample format, into 16-bit PCM. Not thread-safe.
class Resampler {
public:
    // Without a `target` the rate and the channels stay as they come.
    explicit Resampler(std::optional<PcmFormat> target = std::nullopt);

    // Appends the frame's sound to `pcm`, whose format it sets.
    void Append(const AVFrame& frame, Pcm& pcm);
    // Decodes `packet` with `decoder` and appends all that comes out.
    void AppendDecoded(AVCodecContext& decoder, const AVPacket& packet, Pcm& pcm);

private:
    bool Prepare(const AVFrame& frame, PcmFormat from, PcmFormat to);

    std::optional<PcmFormat> target_;
    AvPtr<SwrContext> context_;
    PcmFormat from_;
    int fromSampleFormat_ = AV_SAMPLE_FMT_NONE;
};

}  // namespace kelvo
