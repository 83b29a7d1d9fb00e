#include "core/codec/VideoEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace kelvo {
namespace {

const char* EncoderName(VideoCodec codec) {
    return codec == VideoCodec::MotionJpeg ? "mjpeg" : codec == VideoCodec::H264 ? "libx264" : "mpeg4";
}

void TuneH264(AVCodecContext& context) {
    constexpr std::pair<const char*, const char*> kOptions[] = {{"preset", "superfast"},
                                                                {"tune", "zerolatency"},
                                                                {"forced-idr", "1"},
                                                                {"x264-params", "scenecut=0:log=-1"}};
    for (const auto& [name, value] : kOptions)
        av_opt_set(context.priv_data, name, value, 0);
}

}  // namespace

VideoEncoder::VideoEncoder(const VideoEncoderSettings& settings)
    : size_(settings.size),
      format_(settings.codec == VideoCodec::MotionJpeg ? PixelFormat::Yuv420Full : PixelFormat::Yuv420),
      context_(MakeCodecContext(avcodec_find_encoder_by_name(EncoderName(settings.codec)))) {
    if (!context_)
        return;
    context_->width = size_.width();
    context_->height = size_.height();
    context_->pix_fmt = AV_PIX_FMT_YUV420P;
    context_->color_range = format_ == PixelFormat::Yuv420Full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    context_->time_base = {1, settings.frameRate};
    context_->framerate = {settings.frameRate, 1};
    context_->gop_size = settings.keyFrameInterval;
    context_->bit_rate = settings.bitRate;
    context_->max_b_frames = 0;
    context_->thread_count = 1;
    if (settings.codec == VideoCodec::H264)
        TuneH264(*context_);
    if (!Picture::IsValidSize(size_) || avcodec_open2(context_.get(), nullptr, nullptr) < 0)
        context_.reset();
}

std::optional<EncodedPicture> VideoEncoder::Encode(const Picture& picture, bool forceKeyFrame) {
    if (!context_ || !picture)
        return std::nullopt;
    const bool fits = picture.Size() == size_ && picture.Is(format_);
    const Picture input = fits ? picture : converter_.Scale(picture, size_, format_);
    const AvPtr<AVFrame> frame(input ? av_frame_clone(&input.Native()) : nullptr);
    if (!frame)
        return std::nullopt;
    frame->pts = pictureCount_++;
    frame->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;

    const auto packet = MakeAvPacket();
    if (avcodec_send_frame(context_.get(), frame.get()) < 0 ||
        avcodec_receive_packet(context_.get(), packet.get()) < 0)
        return std::nullopt;
    return EncodedPicture{{packet->data, packet->data + packet->size},
                          (packet->flags & AV_PKT_FLAG_KEY) != 0};
}

}  // namespace kelvo
