#include "core/optolink/stream/AudioTrack.h"

namespace kelvo::optolink {
namespace {

constexpr int kConvertedRate = 16000;

constexpr std::pair<AVCodecID, AudioType> kTypes[] = {
    {AV_CODEC_ID_PCM_S16LE, AudioType::Pcm},   {AV_CODEC_ID_PCM_S16BE, AudioType::PcmBigEndian},
    {AV_CODEC_ID_PCM_MULAW, AudioType::MuLaw}, {AV_CODEC_ID_PCM_ALAW, AudioType::ALaw},
    {AV_CODEC_ID_ADPCM_G726, AudioType::G726}, {AV_CODEC_ID_MP2, AudioType::Mp2},
    {AV_CODEC_ID_AMR_NB, AudioType::AmrNb},    {AV_CODEC_ID_AAC, AudioType::Aac},
};

// Over RTP a stream states the rate of its clock, 90000 for MPEG sound, which is not the sound's.
bool IsMpegAudio(AVCodecID id) {
    return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

// A system frame has no room for AAC's configuration, and only this profile decodes without it.
bool IsLowComplexityAac(const AVCodecParameters& parameters) {
    constexpr int kLowComplexity = 2;
    return parameters.extradata_size > 0 && parameters.extradata[0] >> 3 == kLowComplexity;
}

AudioType TypeOf(const AVCodecParameters& parameters) {
    if (parameters.sample_rate <= 0 || parameters.ch_layout.nb_channels > 2 ||
        (parameters.codec_id == AV_CODEC_ID_AAC && !IsLowComplexityAac(parameters)))
        return AudioType::None;
    const auto* known =
        std::ranges::find(kTypes, parameters.codec_id, [](const auto& row) { return row.first; });
    return known != std::end(kTypes) ? known->second : AudioType::None;
}

}  // namespace

AudioTrack::AudioTrack(const AVCodecParameters& parameters) {
    awaitsFrame_ = IsMpegAudio(parameters.codec_id);
    if (!awaitsFrame_)
        Describe(parameters);
}

void AudioTrack::Describe(const AVCodecParameters& parameters) {
    const AudioType type = TypeOf(parameters);
    if (type == AudioType::None) {
        OpenDecoder(parameters);
        return;
    }
    format_ = {.type = type,
               .stereo = parameters.ch_layout.nb_channels == 2,
               .sampleRate = parameters.sample_rate,
               .bitRate = int32_t(parameters.bit_rate)};
}

// The parser reads the frame's header: layer, rate and channels.
void AudioTrack::DescribeByFrame(const AVPacket& packet) {
    const std::unique_ptr<AVCodecParserContext, decltype(&av_parser_close)> parser(
        av_parser_init(AV_CODEC_ID_MP2), av_parser_close);
    const AvPtr<AVCodecContext> context(avcodec_alloc_context3(nullptr));  // of any layer
    const auto freeParameters = [](AVCodecParameters* told) { avcodec_parameters_free(&told); };
    const std::unique_ptr<AVCodecParameters, decltype(freeParameters)> told(avcodec_parameters_alloc());
    if (!parser || !context || !told)
        return;
    context->codec_type = AVMEDIA_TYPE_AUDIO;
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    uint8_t* parsed = nullptr;
    int parsedSize = 0;
    av_parser_parse2(parser.get(), context.get(), &parsed, &parsedSize, packet.data, packet.size,
                     AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (context->sample_rate <= 0 || !IsMpegAudio(context->codec_id) ||
        avcodec_parameters_from_context(told.get(), context.get()) < 0)
        return;
    told->bit_rate = 0;  // one frame's guess may be far off, and MPEG sound decodes without it
    awaitsFrame_ = false;
    Describe(*told);
}

FramePtr AudioTrack::ToFrame(const AVPacket& packet, FileTime time) {
    if (awaitsFrame_)
        DescribeByFrame(packet);
    if (format_.type == AudioType::None)
        return nullptr;

    Bytes data(packet.data, packet.size);
    Pcm pcm;
    if (decoder_) {
        resampler_.AppendDecoded(*decoder_, packet, pcm);
        data = {reinterpret_cast<const uint8_t*>(pcm.samples.data()), std::span(pcm.samples).size_bytes()};
    }
    return data.empty() ? nullptr : FrameFactor::CreateFrame(FrameType::Audio, time, data);
}

void AudioTrack::OpenDecoder(const AVCodecParameters& parameters) {
    auto decoder = MakeCodecContext(avcodec_find_decoder(parameters.codec_id));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), &parameters) < 0 ||
        avcodec_open2(decoder.get(), nullptr, nullptr) < 0)
        return;
    decoder_ = std::move(decoder);
    resampler_ = Resampler(PcmFormat{.sampleRate = kConvertedRate, .channels = 1});
    format_ = {.type = AudioType::Pcm, .sampleRate = kConvertedRate};
}

}  // namespace kelvo::optolink
