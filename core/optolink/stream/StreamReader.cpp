#include "core/optolink/stream/StreamReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kelvo::optolink {
namespace {

AVStream* Choose(std::span<AVStream*> streams, AVMediaType type, int wanted) {
    std::vector<AVStream*> found;
    std::ranges::copy_if(streams, std::back_inserter(found),
                         [type](const AVStream* stream) { return stream->codecpar->codec_type == type; });
    if (found.empty())
        return nullptr;
    return found[size_t(wanted) < found.size() ? wanted : 0];
}

// The camera's own clock, once it has sent a report of it.
std::optional<FileTime> CameraTime(const AVPacket& packet) {
    const auto* report = reinterpret_cast<const AVProducerReferenceTime*>(
        av_packet_get_side_data(&packet, AV_PKT_DATA_PRFT, nullptr));
    if (!report)
        return {};
    return FileTime::From(QDateTime::fromMSecsSinceEpoch(report->wallclock / 1000));
}

}  // namespace

StreamReader::StreamReader(const LinkContext& context, std::stop_token stop)
    : context_(context),
      connection_(std::move(stop)),
      videoTimer_(context.clock),
      audioTimer_(context.clock) {}

LinkStatus StreamReader::Open(const QUrl& url, int videoStream) {
    if (const LinkStatus status = connection_.Open(url, context_.options.getTimeout); !IsConnected(status))
        return status;
    hasStreamTimes_ = url.scheme() == "rtsp";

    if (const AVStream* stream = Choose(connection_.Streams(), AVMEDIA_TYPE_VIDEO, videoStream)) {
        const AVCodecParameters& parameters = *stream->codecpar;
        videoIndex_ = stream->index;
        video_ = VideoTrack::For(parameters.codec_id, Bytes(parameters.extradata, parameters.extradata_size));
    }
    if (const AVStream* stream = Choose(connection_.Streams(), AVMEDIA_TYPE_AUDIO, 0)) {
        audioIndex_ = stream->index;
        audio_.emplace(*stream->codecpar);
    }
    return video_ ? LinkStatus::Streaming : LinkStatus::UnsupportedType;
}

std::optional<StreamReader::Arrival> StreamReader::Read() {
    if (!connection_.Read(*packet_, context_.options.SilenceLimit()))
        return {};
    if (packet_->stream_index == videoIndex_ && packet_->size > 0)
        return TakePicture();
    if (packet_->stream_index == audioIndex_ && announced_)
        return Arrival{.media = audio_->ToFrame(*packet_, Stamp(audioTimer_))};
    return Arrival{};
}

StreamReader::Arrival StreamReader::TakePicture() {
    const FileTime time = Stamp(videoTimer_);
    Arrival arrival{.isPicture = true};
    arrival.media =
        video_->ToFrame(Bytes(packet_->data, packet_->size), packet_->flags & AV_PKT_FLAG_KEY, time);
    if (!arrival.media)
        return arrival;

    StreamInfo info = video_->Info();
    if (audio_)
        info.audio = audio_->Format();
    if (info != announced_) {
        announced_ = info;
        arrival.system = info.ToFrame(time);
    }
    return arrival;
}

FileTime StreamReader::Stamp(FrameTimer& timer) const {
    if (const auto time = context_.options.usePcTime ? std::nullopt : CameraTime(*packet_))
        return *time;
    if (!hasStreamTimes_ || packet_->pts == AV_NOPTS_VALUE)
        return timer.Stamp(std::nullopt);
    const AVRational unit = connection_.Streams()[packet_->stream_index]->time_base;
    return timer.Stamp(Ticks(av_rescale_q(packet_->pts, unit, {1, Ticks::period::den})));
}

}  // namespace kelvo::optolink
