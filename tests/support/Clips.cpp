#include "tests/support/Clips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QProcess>

#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

QString EncoderArguments(VideoCodec codec) {
    switch (codec) {
        case VideoCodec::MotionJpeg:
            return "-c:v mjpeg -pix_fmt yuvj420p -f mjpeg";
        case VideoCodec::H264:
            return "-c:v libx264 -preset veryfast -sc_threshold 0 -pix_fmt yuv420p -f h264";
        default:
            return "-c:v mpeg4 -sc_threshold 1000000000 -pix_fmt yuv420p -f m4v";
    }
}

void Encode(const ClipOptions& options, const QString& path) {
    const QString arguments = QString("-s %1x%2 -r %3 -frames:v %4 -g %5 -b:v %6k -bf %7 ")
                                  .arg(options.size.width())
                                  .arg(options.size.height())
                                  .arg(options.frameRate)
                                  .arg(options.frameCount)
                                  .arg(options.gopLength)
                                  .arg(options.kilobitsPerSecond)
                                  .arg(options.bFrames) +
                              EncoderArguments(options.codec) +
                              (options.encoderOptions.isEmpty() ? "" : " " + options.encoderOptions);
    const QStringList input = {"-nostdin", "-v", "error", "-f", "lavfi", "-i", options.source};
    if (QProcess::execute("ffmpeg", input + arguments.split(' ') + QStringList{path}) != 0)
        qFatal("ffmpeg could not make the clip");
}

// For each frame in decoding order, its place in the order the pictures are shown.
std::vector<int> ShowingOrder(const AVCodecParameters& parameters, const std::vector<FramePtr>& frames) {
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, &parameters);
    if (avcodec_open2(context, codec, nullptr) < 0)
        qFatal("Cannot decode the clip");
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    std::vector<int> order(frames.size());
    int shown = 0;
    const auto receive = [&] {
        while (avcodec_receive_frame(context, picture) >= 0)
            order.at(size_t(picture->pts)) = shown++;
    };
    for (size_t index = 0; index < frames.size(); ++index) {
        packet->data = const_cast<uint8_t*>(frames[index]->Data().data());
        packet->size = int(frames[index]->Data().size());
        packet->pts = int64_t(index);
        avcodec_send_packet(context, packet);
        receive();
    }
    avcodec_send_packet(context, nullptr);
    receive();
    if (shown != int(frames.size()))
        qFatal("The clip does not decode whole");
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return order;
}

}  // namespace

Clip MakeClip(const ClipOptions& options) {
    const TempFolder folder;
    const QString path = folder.Path("clip");
    Encode(options, path);

    Clip clip;
    clip.info = {.codec = options.codec,
                 .width = options.size.width(),
                 .height = options.size.height(),
                 .frameRate = double(options.frameRate)};
    clip.systemFrame = clip.info.ToFrame(options.start);

    AVFormatContext* input = nullptr;
    const AVInputFormat* format =
        av_find_input_format(qPrintable(EncoderArguments(options.codec).section(' ', -1)));
    if (avformat_open_input(&input, qPrintable(path), format, nullptr) < 0)
        qFatal("Cannot read the clip");
    AVPacket* packet = av_packet_alloc();
    for (int index = 0; av_read_frame(input, packet) >= 0; ++index) {
        const FrameType type = packet->flags & AV_PKT_FLAG_KEY ? FrameType::Key : FrameType::Predicted;
        const FileTime time = options.start + Ticks(1s) * index / options.frameRate;
        clip.frames.push_back(FrameFactor::CreateFrame(type, time, Bytes(packet->data, packet->size)));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (options.bFrames > 0) {
        const std::vector<int> order = ShowingOrder(*input->streams[0]->codecpar, clip.frames);
        for (size_t index = 0; index < clip.frames.size(); ++index)
            clip.frames[index] =
                Retimed(*clip.frames[index], options.start + Ticks(1s) * order[index] / options.frameRate);
    }
    avformat_close_input(&input);
    return clip;
}

FramePtr Retimed(const tagFrame& frame, FileTime time) {
    return FrameFactor::CreateFrame(frame.type, time, frame.Data());
}

}  // namespace kelvo::test
