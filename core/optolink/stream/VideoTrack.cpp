#include "core/optolink/stream/VideoTrack.h"

#include <QtEndian>

namespace kelvo::optolink {
namespace {

constexpr uint8_t kStartCode[] = {0, 0, 1};
constexpr size_t kStartCodeSize = std::size(kStartCode);

enum class Unit { SequenceHeader, PictureHeader, Picture, Other };

Unit H264Unit(uint8_t head) {
    constexpr int kLastSlice = 5, kSequenceSet = 7, kPictureSet = 8;
    const int type = head & 0x1F;
    if (type == kSequenceSet)
        return Unit::SequenceHeader;
    if (type == kPictureSet)
        return Unit::PictureHeader;
    return type <= kLastSlice ? Unit::Picture : Unit::Other;
}

Unit Mpeg4Unit(uint8_t code) {
    constexpr int kFirstLayer = 0x20, kLastLayer = 0x2F, kSequence = 0xB0, kVisualObject = 0xB5,
                  kPlane = 0xB6;
    if (code < kFirstLayer || code == kSequence || code == kVisualObject)
        return Unit::SequenceHeader;
    if (code <= kLastLayer)
        return Unit::PictureHeader;
    return code == kPlane ? Unit::Picture : Unit::Other;
}

// From the next start code on; empty when there is none.
Bytes NextUnit(Bytes data) {
    return {std::search(data.begin(), data.end(), std::begin(kStartCode), std::end(kStartCode)), data.end()};
}

// Reads the frame header, walking over the segments before it: a thumbnail has one of its own.
QSize JpegSize(Bytes data) {
    constexpr uint8_t kMarker = 0xFF, kBaseline = 0xC0, kProgressive = 0xC2;
    constexpr size_t kHeightOffset = 5, kWidthOffset = 7, kFrameHeaderSize = 9;
    const auto word = [&](size_t at) { return qFromBigEndian<uint16_t>(&data[at]); };

    for (size_t at = 2; at + kFrameHeaderSize <= data.size() && data[at] == kMarker;) {
        const uint8_t segment = data[at + 1];
        if (segment >= kBaseline && segment <= kProgressive)
            return {word(at + kWidthOffset), word(at + kHeightOffset)};
        at += segment == kMarker ? 1 : 2 + word(at + 2);
    }
    return {};
}

struct Measures {
    QSize size;
    double frameRate = 0;
};

Measures ParseHeaders(AVCodecID id, Bytes keyFrame) {
    const std::unique_ptr<AVCodecParserContext, decltype(&av_parser_close)> parser(av_parser_init(id),
                                                                                   av_parser_close);
    const auto context = MakeCodecContext(avcodec_find_decoder(id));
    if (!parser || !context)
        return {};

    context->ticks_per_frame = 2;  // H.264 counts fields
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    uint8_t* parsed = nullptr;
    int parsedSize = 0;
    av_parser_parse2(parser.get(), context.get(), &parsed, &parsedSize, keyFrame.data(), int(keyFrame.size()),
                     AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);

    // MPEG-4 headers give the resolution of the clock, which need not be the frame rate.
    if (id == AV_CODEC_ID_MPEG4)
        return {{context->width, context->height}};
    return {{parser->width, parser->height}, context->framerate.den > 0 ? av_q2d(context->framerate) : 0};
}

}  // namespace

std::optional<VideoTrack> VideoTrack::For(AVCodecID id, Bytes headers) {
    constexpr std::pair<AVCodecID, VideoCodec> kCodecs[] = {{AV_CODEC_ID_H264, VideoCodec::H264},
                                                            {AV_CODEC_ID_MPEG4, VideoCodec::Mpeg4},
                                                            {AV_CODEC_ID_MJPEG, VideoCodec::MotionJpeg}};
    for (const auto& [known, codec] : kCodecs) {
        if (known == id) {
            VideoTrack track(id, codec);
            track.KeepHeaders(headers);
            return track;
        }
    }
    return {};
}

FramePtr VideoTrack::ToFrame(Bytes picture, bool isKey, FileTime time) {
    const bool hasHeaders = KeepHeaders(picture);
    if (!isKey && info_.codec != VideoCodec::MotionJpeg)
        return info_.width > 0 ? FrameFactor::CreateFrame(FrameType::Predicted, time, picture) : nullptr;

    const QByteArray headers = hasHeaders ? QByteArray() : sequenceHeaders_ + pictureHeaders_;
    const auto frame = FrameFactor::CreateFrame(FrameType::Key, time, headers.size() + picture.size());
    if (!frame)
        return nullptr;
    uint8_t* afterHeaders = std::copy_n(headers.data(), headers.size(), frame->MutableData().data());
    std::copy_n(picture.data(), picture.size(), afterHeaders);
    return Measure(*frame) ? frame : nullptr;
}

bool VideoTrack::KeepHeaders(Bytes data) {
    if (info_.codec == VideoCodec::MotionJpeg)
        return true;

    QByteArray sequence;
    QByteArray picture;
    for (Bytes rest = NextUnit(data); rest.size() > kStartCodeSize;) {
        const Unit kind = (info_.codec == VideoCodec::H264 ? H264Unit : Mpeg4Unit)(rest[kStartCodeSize]);
        if (kind == Unit::Picture)
            break;
        const Bytes next = NextUnit(rest.subspan(kStartCodeSize));
        if (kind != Unit::Other)
            (kind == Unit::SequenceHeader ? sequence : picture) +=
                ToByteArray(rest.first(rest.size() - next.size()));
        rest = next;
    }

    if (!sequence.isEmpty())
        sequenceHeaders_ = sequence;
    if (!picture.isEmpty())
        pictureHeaders_ = picture;
    return !sequence.isEmpty() && !picture.isEmpty();
}

bool VideoTrack::Measure(const tagFrame& keyFrame) {
    const bool isJpeg = info_.codec == VideoCodec::MotionJpeg;
    const QByteArray headers = sequenceHeaders_ + pictureHeaders_;
    if (!isJpeg && info_.width > 0 && headers == measuredHeaders_)
        return true;

    const Measures found = isJpeg ? Measures{JpegSize(keyFrame.Data())} : ParseHeaders(id_, keyFrame.Data());
    if (found.size.isEmpty())
        return false;
    info_.width = found.size.width();
    info_.height = found.size.height();
    info_.frameRate = found.frameRate;
    measuredHeaders_ = headers;
    return true;
}

}  // namespace kelvo::optolink
