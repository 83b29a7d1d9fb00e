#include "core/codec/VideoDecoder.h"

#include <algorithm>

namespace kelvo {
namespace {

// What a hostile stream can make the decoder allocate; leaves room for cameras of 32 megapixels.
constexpr int64_t kMaxPixels = int64_t{Picture::kMaxSide} * Picture::kMaxSide / 2;

constexpr AVPixelFormat kPlanarFormats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P};

// The old names of the full-range formats, which the scaler complains about.
constexpr std::pair<AVPixelFormat, AVPixelFormat> kFullRangeAliases[] = {
    {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}, {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P},
    {AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P},
};

AVCodecID CodecId(VideoCodec codec) {
    return codec == VideoCodec::MotionJpeg ? AV_CODEC_ID_MJPEG
           : codec == VideoCodec::H264     ? AV_CODEC_ID_H264
                                           : AV_CODEC_ID_MPEG4;
}

void ResolveAlias(AVFrame& frame) {
    for (const auto& [alias, format] : kFullRangeAliases) {
        if (frame.format == alias) {
            frame.format = format;
            frame.color_range = AVCOL_RANGE_JPEG;
        }
    }
}

}  // namespace

VideoDecoder::VideoDecoder(VideoCodec codec)
    : context_(MakeCodecContext(avcodec_find_decoder(CodecId(codec)))) {
    if (!context_)
        return;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    context_->thread_count = 1;
    context_->max_pixels = kMaxPixels;
    if (avcodec_open2(context_.get(), nullptr, nullptr) < 0)
        context_.reset();
}

Picture VideoDecoder::Decode(Bytes data) {
    Send(data, 0);
    Picture last;
    while (auto picture = Receive())
        last = std::move(picture->picture);
    return last;
}

void VideoDecoder::Send(Bytes data, int64_t stamp) {
    // An empty packet would tell the decoder that the stream has ended.
    if (!context_ || data.empty())
        return;
    const AvPtr<AVPacket> packet = MakeAvPacket(data);
    packet->pts = stamp;
    avcodec_send_packet(context_.get(), packet.get());
    TakeReady();
}

std::optional<VideoDecoder::Stamped> VideoDecoder::Receive() {
    if (ready_.empty())
        return std::nullopt;
    Stamped first = std::move(ready_.front());
    ready_.pop_front();
    return first;
}

Picture VideoDecoder::DecodeAtOnce(Bytes keyFrame, int64_t stamp) {
    Flush();
    Send(keyFrame, stamp);
    if (!ready_.empty() || !context_) {
        const Picture picture = ready_.empty() ? Picture() : ready_.back().picture;
        ready_.clear();
        return picture;
    }

    // Only the end of the stream brings the picture out; the frames that follow need it decoded anew.
    avcodec_send_packet(context_.get(), nullptr);
    TakeReady();
    const Picture picture = ready_.empty() ? Picture() : ready_.back().picture;
    Flush();
    Send(keyFrame, stamp);
    return picture;
}

void VideoDecoder::Drain() {
    if (!context_)
        return;
    avcodec_send_packet(context_.get(), nullptr);
    TakeReady();
    // After the end of a stream the decoder takes nothing more until it has been flushed.
    avcodec_flush_buffers(context_.get());
}

void VideoDecoder::TakeReady() {
    for (auto frame = MakeAvFrame(); avcodec_receive_frame(context_.get(), frame.get()) >= 0;
         frame = MakeAvFrame()) {
        const int64_t stamp = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
        if (Picture picture = Planar(std::move(frame)))
            ready_.push_back({std::move(picture), stamp});
    }
}

Picture VideoDecoder::Planar(AvPtr<AVFrame> frame) {
    ResolveAlias(*frame);
    Picture picture(std::move(frame));
    if (!Picture::IsValidSize(picture.Size()))
        return {};
    if (std::ranges::count(kPlanarFormats, picture.Native().format) == 0)
        return converter_.Scale(picture, picture.Size(), PixelFormat::Yuv420);
    return picture;
}

void VideoDecoder::Flush() {
    ready_.clear();
    if (context_)
        avcodec_flush_buffers(context_.get());
}

}  // namespace kelvo
