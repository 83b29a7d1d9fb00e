#include "core/codec/AudioDecoder.h"

#include "core/codec/AudioContext.h"

namespace kelvo {
namespace {

// The bytes of an audio frame that hold sound.
Bytes Payload(AudioType type, Bytes data) {
    constexpr size_t kImaAdpcmHeaderBytes = 28;  // the camera's own
    return type == AudioType::ImaAdpcm ? data.subspan(std::min(kImaAdpcmHeaderBytes, data.size())) : data;
}

// The AMR decoder takes one speech frame at a time, while a camera may send several together.
Bytes FirstPacket(AudioType type, Bytes payload) {
    constexpr size_t kAmrBytesByMode[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
    if (type != AudioType::AmrNb)
        return payload;
    return payload.first(std::min(kAmrBytesByMode[payload[0] >> 3 & 0xF], payload.size()));
}

}  // namespace

AudioDecoder::AudioDecoder(const AudioFormat& format, std::optional<PcmFormat> target)
    : context_(MakeAudioContext(format, avcodec_find_decoder)), type_(format.type), resampler_(target) {
    if (context_ && avcodec_open2(context_.get(), nullptr, nullptr) < 0)
        context_.reset();
}

Pcm AudioDecoder::Decode(Bytes data) {
    Pcm pcm;
    Decode(data, pcm);
    return pcm;
}

void AudioDecoder::Decode(Bytes data, Pcm& pcm) {
    pcm.samples.clear();
    for (Bytes rest = Payload(type_, data); context_ && !rest.empty();) {
        const Bytes packet = FirstPacket(type_, rest);
        resampler_.AppendDecoded(*context_, *MakeAvPacket(packet), pcm);
        rest = rest.subspan(packet.size());
    }
}

}  // namespace kelvo
