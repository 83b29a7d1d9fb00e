#include "core/codec/Resampler.h"

#include <algorithm>

namespace kelvo {

Resampler::Resampler(std::optional<PcmFormat> target) : target_(target) {}

void Resampler::Append(const AVFrame& frame, Pcm& pcm) {
    const PcmFormat from{frame.sample_rate, frame.ch_layout.nb_channels};
    const PcmFormat to = target_.value_or(from);
    if (!Prepare(frame, from, to))
        return;
    if (pcm.format != to) {
        pcm.format = to;
        pcm.samples.clear();  // keeps its room
    }

    const int room = std::max(swr_get_out_samples(context_.get(), frame.nb_samples), 0);
    const size_t start = pcm.samples.size();
    pcm.samples.resize(start + static_cast<size_t>(room * to.channels));
    auto* output = reinterpret_cast<uint8_t*>(pcm.samples.data() + start);
    const int written = swr_convert(context_.get(), &output, room,
                                    const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    pcm.samples.resize(start + static_cast<size_t>(std::max(written, 0) * to.channels));
}

void Resampler::AppendDecoded(AVCodecContext& decoder, const AVPacket& packet, Pcm& pcm) {
    avcodec_send_packet(&decoder, &packet);
    const auto frame = MakeAvFrame();
    while (avcodec_receive_frame(&decoder, frame.get()) >= 0)
        Append(*frame, pcm);
}

bool Resampler::Prepare(const AVFrame& frame, PcmFormat from, PcmFormat to) {
    if (context_ && from == from_ && frame.format == fromSampleFormat_)
        return true;
    from_ = from;
    fromSampleFormat_ = frame.format;

    AVChannelLayout fromLayout;
    AVChannelLayout toLayout;
    av_channel_layout_default(&fromLayout, from.channels);
    av_channel_layout_default(&toLayout, to.channels);
    SwrContext* context = nullptr;
    swr_alloc_set_opts2(&context, &toLayout, AV_SAMPLE_FMT_S16, to.sampleRate, &fromLayout,
                        static_cast<AVSampleFormat>(frame.format), from.sampleRate, 0, nullptr);
    context_.reset(context);
    if (context_ && swr_init(context) < 0)
        context_.reset();
    return context_ != nullptr;
}

}  // namespace kelvo
