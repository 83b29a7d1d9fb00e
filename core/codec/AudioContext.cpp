#include "core/codec/AudioContext.h"

#include <algorithm>

namespace kelvo {
namespace {

constexpr int kMaxSampleRate = 192'000;
constexpr int kAdpcmBits = 4;

struct AudioCodec {
    AudioType type;
    AVCodecID id;
    int fixedSampleRate = 0;  // 0: as the stream description says
    int blockBytes = 0;       // 0: each frame is one block
};

constexpr AudioCodec kAudioCodecs[] = {
    {AudioType::Pcm, AV_CODEC_ID_PCM_S16LE},
    {AudioType::MuLaw, AV_CODEC_ID_PCM_MULAW},
    {AudioType::ImaAdpcm, AV_CODEC_ID_ADPCM_IMA_WAV, 8000, 2052},
    {AudioType::Mp2, AV_CODEC_ID_MP2},
    {AudioType::MsAdpcm, AV_CODEC_ID_ADPCM_MS, 8000, 256},
    {AudioType::ImaAdpcmWav, AV_CODEC_ID_ADPCM_IMA_WAV},
    {AudioType::AmrNb, AV_CODEC_ID_AMR_NB, 8000},
    {AudioType::G726, AV_CODEC_ID_ADPCM_G726},
    {AudioType::ALaw, AV_CODEC_ID_PCM_ALAW},
    {AudioType::PcmBigEndian, AV_CODEC_ID_PCM_S16BE},
    {AudioType::Aac, AV_CODEC_ID_AAC},
};

int BitsPerSample(const AudioFormat& format, int sampleRate) {
    constexpr int kMinG726Bits = 2;
    constexpr int kMaxG726Bits = 5;
    if (format.type != AudioType::G726 || format.bitRate <= 0 || sampleRate == 0)
        return kAdpcmBits;
    return std::clamp(format.bitRate / sampleRate, kMinG726Bits, kMaxG726Bits);
}

}  // namespace

AvPtr<AVCodecContext> MakeAudioContext(const AudioFormat& format, const AVCodec* (*find)(AVCodecID)) {
    const auto* codec = std::ranges::find(kAudioCodecs, format.type, &AudioCodec::type);
    if (codec == std::end(kAudioCodecs))
        return nullptr;
    const int sampleRate = codec->fixedSampleRate != 0 ? codec->fixedSampleRate : format.sampleRate;
    auto context = MakeCodecContext(find(codec->id));
    if (!context || sampleRate < 0 || sampleRate > kMaxSampleRate)
        return nullptr;

    av_channel_layout_default(&context->ch_layout, format.Channels());
    context->sample_rate = sampleRate;
    context->block_align = codec->blockBytes;
    context->bits_per_coded_sample = BitsPerSample(format, sampleRate);
    if (format.bitRate > 0)
        context->bit_rate = format.bitRate;
    return context;
}

}  // namespace kelvo
