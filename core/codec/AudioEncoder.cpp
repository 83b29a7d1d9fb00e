#include "core/codec/AudioEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <new>

#include "core/codec/AudioContext.h"

namespace kelvo {
namespace {

constexpr int kG726BlockSamples = 320;  // 40 ms; left to itself the encoder collects a quarter second

// From interleaved 16-bit samples to the sample format that the encoder takes.
AvPtr<SwrContext> MakeConverter(AVCodecContext& encoder) {
    SwrContext* context = nullptr;
    swr_alloc_set_opts2(&context, &encoder.ch_layout, encoder.sample_fmt, encoder.sample_rate,
                        &encoder.ch_layout, AV_SAMPLE_FMT_S16, encoder.sample_rate, 0, nullptr);
    AvPtr<SwrContext> converter(context);
    return converter && swr_init(context) >= 0 ? std::move(converter) : nullptr;
}

}  // namespace

AudioEncoder::AudioEncoder(const AudioFormat& format, int adpcmBlockBytes) {
    auto context = MakeAudioContext(format, avcodec_find_encoder);
    if (!context || format.type == AudioType::ImaAdpcm)
        return;
    context->sample_fmt = context->codec->sample_fmts[0];
    av_opt_set_int(context.get(), "block_size",
                   context->block_align != 0 ? context->block_align : adpcmBlockBytes,
                   AV_OPT_SEARCH_CHILDREN);
    if (format.type == AudioType::G726)
        context->bit_rate = int64_t{context->bits_per_coded_sample} * context->sample_rate;
    if (avcodec_open2(context.get(), nullptr, nullptr) < 0)
        return;
    if (format.type == AudioType::G726)
        context->frame_size = kG726BlockSamples;
    converter_ = MakeConverter(*context);
    if (converter_)
        context_ = std::move(context);
}

std::vector<AudioEncoder::Block> AudioEncoder::Encode(std::span<const int16_t> samples) {
    std::vector<Block> blocks;
    if (!context_)
        return blocks;
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    const int channels = context_->ch_layout.nb_channels;
    const ptrdiff_t blockSamples = context_->frame_size > 0 ? context_->frame_size * channels
                                                            : std::ssize(pending_) / channels * channels;

    const auto packet = MakeAvPacket();
    while (blockSamples > 0 && std::ssize(pending_) >= blockSamples) {
        const auto blockEnd = pending_.begin() + blockSamples;
        avcodec_send_frame(context_.get(), MakeFrame({pending_.begin(), blockEnd}).get());
        pending_.erase(pending_.begin(), blockEnd);
        while (avcodec_receive_packet(context_.get(), packet.get()) >= 0)
            blocks.emplace_back(packet->data, packet->data + packet->size);
    }
    return blocks;
}

AvPtr<AVFrame> AudioEncoder::MakeFrame(std::span<const int16_t> samples) {
    auto frame = MakeAvFrame();
    frame->format = context_->sample_fmt;
    frame->nb_samples = static_cast<int>(samples.size()) / context_->ch_layout.nb_channels;
    frame->pts = position_;
    position_ += frame->nb_samples;
    if (av_channel_layout_copy(&frame->ch_layout, &context_->ch_layout) < 0 ||
        av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    const auto* input = reinterpret_cast<const uint8_t*>(samples.data());
    swr_convert(converter_.get(), frame->extended_data, frame->nb_samples, &input, frame->nb_samples);
    return frame;
}

}  // namespace kelvo
