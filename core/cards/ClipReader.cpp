#include "core/cards/ClipReader.h"

namespace kelvo {

ClipReader::ClipReader(const QString& path) : file_(OpenMediaFile(path, "avi")) {
    for (int index = 0; file_ && index < int(file_->nb_streams); ++index) {
        const AVStream& stream = *file_->streams[index];
        if (!video_ && (video_ = OpenDecoder(stream, AVMEDIA_TYPE_VIDEO)))
            videoIndex_ = index;
        if (!audio_ && (audio_ = OpenDecoder(stream, AVMEDIA_TYPE_AUDIO)))
            audioIndex_ = index;
    }
}

// In an AVI file the time stamp of a picture is its number.
int64_t ClipReader::FrameCount() const {
    return std::max<int64_t>({VideoStream().nb_frames, VideoStream().duration, 0});
}

std::chrono::duration<double> ClipReader::FrameTime() const {
    return std::chrono::duration<double>(std::clamp(av_q2d(VideoStream().time_base), 0.001, 10.0));
}

std::optional<ClipReader::Step> ClipReader::Next() {
    Pcm sound;
    for (;;) {
        AvPtr<AVFrame> frame = MakeAvFrame();
        const int result = avcodec_receive_frame(video_.get(), frame.get());
        if (result == AVERROR_EOF)
            return std::nullopt;
        if (result >= 0) {
            const int64_t number = frame->pkt_dts == AV_NOPTS_VALUE ? FrameCount() - 1 : frame->pkt_dts;
            return Step{number, Picture(std::shared_ptr<AVFrame>(std::move(frame))), std::move(sound)};
        }
        Feed(sound);
    }
}

void ClipReader::Feed(Pcm& sound) {
    const AvPtr<AVPacket> packet = MakeAvPacket();
    if (av_read_frame(file_.get(), packet.get()) < 0)
        avcodec_send_packet(video_.get(), nullptr);
    else if (packet->stream_index == videoIndex_ && packet->size > 0)
        avcodec_send_packet(video_.get(), packet.get());
    else if (packet->stream_index == audioIndex_)
        resampler_.AppendDecoded(*audio_, *packet, sound);
}

std::optional<ClipReader::Step> ClipReader::Seek(int64_t frame) {
    if (av_seek_frame(file_.get(), videoIndex_, frame, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(file_.get(), videoIndex_, 0, AVSEEK_FLAG_ANY);
    avcodec_flush_buffers(video_.get());

    std::optional<Step> found;
    while (!found || found->frame < frame) {
        std::optional<Step> step = Next();
        if (!step)
            break;
        found = std::move(step);
    }
    return found;
}

}  // namespace kelvo
