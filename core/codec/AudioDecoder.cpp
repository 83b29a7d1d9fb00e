#include "core/codec/AudioDecoder.h"

#include "core/codec/AudioContext.h"

namespace kelvo {
namespace {

constexpr size_t kImaAdpcmHeaderBytes = 28; // the camera's own, in front of every frame

} // namespace

AudioDecoder::AudioDecoder(const AudioFormat& format, std::optional<PcmFormat> target)
    : context_(MakeAudioContext(format, avcodec_find_decoder))
    , headerBytes_(format.type == AudioType::ImaAdpcm ? kImaAdpcmHeaderBytes : 0)
    , resampler_(target)
{
    if (context_ && avcodec_open2(context_.get(), nullptr, nullptr) < 0)
        context_.reset();
}

Pcm AudioDecoder::Decode(Bytes data)
{
    Pcm pcm;
    if (context_ && data.size() > headerBytes_)
        resampler_.AppendDecoded(*context_, *MakeAvPacket(data.subspan(headerBytes_)), pcm);
    return pcm;
}

} // namespace kelvo
