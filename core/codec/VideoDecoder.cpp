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
    // An empty packet would tell the decoder that the stream has ended.
    if (!context_ || data.empty())
        return {};
    avcodec_send_packet(context_.get(), MakeAvPacket(data).get());
    return TakeLastPicture();
}

Picture VideoDecoder::DecodeAtOnce(Bytes keyFrame) {
    Flush();
    if (const Picture picture = Decode(keyFrame); picture || !context_)
        return picture;

    // Only the end of the stream brings the picture out; the frames that follow need it decoded anew.
    avcodec_send_packet(context_.get(), nullptr);
    const Picture picture = TakeLastPicture();
    Flush();
    Decode(keyFrame);
    return picture;
}

Picture VideoDecoder::TakeLastPicture() {
    Picture picture;
    for (auto frame = MakeAvFrame(); avcodec_receive_frame(context_.get(), frame.get()) >= 0;
         frame = MakeAvFrame()) {
        ResolveAlias(*frame);
        picture = Picture(std::move(frame));
    }
    if (!Picture::IsValidSize(picture.Size()))
        return {};
    if (std::ranges::count(kPlanarFormats, picture.Native().format) == 0)
        return converter_.Scale(picture, picture.Size(), PixelFormat::Yuv420);
    return picture;
}

void VideoDecoder::Flush() {
    if (context_)
        avcodec_flush_buffers(context_.get());
}

}  // namespace kelvo
