#include "core/codec/WaveFile.h"

#include "core/codec/MediaFile.h"
#include "core/codec/Resampler.h"

namespace kelvo {
namespace {

constexpr size_t kMaxSamples = size_t{16} << 20;

}  // namespace

Pcm ReadWaveFile(const QString& path) {
    const MediaFile input = OpenMediaFile(path, "wav");
    const auto decoder =
        input && input->nb_streams > 0 ? OpenDecoder(*input->streams[0], AVMEDIA_TYPE_AUDIO) : nullptr;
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
