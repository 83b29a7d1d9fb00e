#pragma once

#include <cstdint>
#include <vector>

namespace kelvo {

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const PcmFormat&) const = default;
};

// Uncompressed sound: 16-bit samples, the channels interleaved.
struct Pcm {
    PcmFormat format;
    std::vector<int16_t> samples;
};

}  // namespace kelvo
