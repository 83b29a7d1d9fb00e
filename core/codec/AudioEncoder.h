#pragma once

#include <vector>

#include "core/codec/AvHandles.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

// Encodes 16-bit PCM, at the rate and with the channels of `format`, into audio frames. There is
// no encoder for AMR, nor for the IMA ADPCM that has a camera's header. Not thread-safe.
class AudioEncoder {
public:
    using Block = std::vector<uint8_t>;

    // `adpcmBlockBytes`, a power of two, is the size of the blocks of IMA ADPCM (WAV).
    explicit AudioEncoder(const AudioFormat& format, int adpcmBlockBytes = 1024);

    bool IsOpen() const { return context_ != nullptr; }

    // Codecs with a fixed block keep the samples that do not fill one for the next call; the
    // others answer every call with one block.
    std::vector<Block> Encode(std::span<const int16_t> samples);

private:
    AvPtr<AVFrame> MakeFrame(std::span<const int16_t> samples);

    AvPtr<AVCodecContext> context_;
    AvPtr<SwrContext> converter_;
    std::vector<int16_t> pending_;
    int64_t position_ = 0;
};

}  // namespace kelvo
