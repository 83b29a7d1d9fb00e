#include "core/codec/WaveFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFileInfo>

#include "core/codec/Resampler.h"

namespace kelvo {
namespace {

constexpr size_t kMaxSamples = size_t{16} << 20;

struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// Protocol and format are fixed, so that a name from the settings can open nothing but a WAV file.
Input OpenInput(const QString& path) {
    AVFormatContext* input = nullptr;
    if (QFileInfo(path).isFile())
        avformat_open_input(&input, QFile::encodeName("file:" + path), av_find_input_format("wav"), nullptr);
    return Input(input);
}

AvPtr<AVCodecContext> OpenDecoder(const AVCodecParameters& parameters) {
    auto decoder = MakeCodecContext(avcodec_find_decoder(parameters.codec_id));
    const bool open = decoder && parameters.codec_type == AVMEDIA_TYPE_AUDIO &&
                      avcodec_parameters_to_context(decoder.get(), &parameters) >= 0 &&
                      avcodec_open2(decoder.get(), nullptr, nullptr) >= 0;
    return open ? std::move(decoder) : nullptr;
}

}  // namespace

Pcm ReadWaveFile(const QString& path) {
    const Input input = OpenInput(path);
    const auto decoder = input && input->nb_streams > 0 ? OpenDecoder(*input->streams[0]->codecpar) : nullptr;
    Pcm pcm;
    Resampler resampler;
    const auto packet = MakeAvPacket();
    while (decoder && pcm.samples.size() < kMaxSamples && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == 0)
            resampler.AppendDecoded(*decoder, *packet, pcm);
        av_packet_unref(packet.get());
    }
    return pcm;
}

}  // namespace kelvo
