#include "core/optolink/sim/Card.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "core/codec/VideoEncoder.h"
#include "core/optolink/sim/Scene.h"

namespace kelvo::optolink {
namespace {

constexpr QSize kSize{640, 480};
constexpr QRectF kView{400, 220, 800, 600};
constexpr int kFrameRate = 10;
constexpr int kClipFrames = 5 * kFrameRate;
constexpr int kSequencePictures = 5;

QString Stem(const SD_FILE_PARAM& recording) {
    return QString::asprintf("%06u%c", recording.time, recording.event);
}

SD_FILE_PARAM Recording(FileTime time, char event, CardFileKind kind) {
    const QDateTime digits = time.ToDateTime();
    SD_FILE_PARAM recording{digits.toString("yyyyMMdd").toUInt(), digits.toString("HHmmss").toUInt(), event,
                            kind};
    if (kind != CardFileKind::PictureSequence) {
        recording.files = {Stem(recording) + (kind == CardFileKind::Avi ? ".avi" : ".jpg")};
        return recording;
    }
    for (int number = 1; number <= kSequencePictures; ++number)
        recording.files.append(QString::asprintf("%06u_%d.jpg", recording.time, number));
    return recording;
}

std::vector<EncodedPicture> Film(int sceneNumber, double start, VideoCodec codec, int count) {
    Scene scene(sceneNumber);
    VideoEncoder encoder(
        {.codec = codec, .size = kSize, .frameRate = kFrameRate, .keyFrameInterval = kFrameRate});
    std::vector<EncodedPicture> pictures;
    for (int index = 0; index < count; ++index) {
        if (auto picture = encoder.Encode(scene.Draw(kSize, kView, start + double(index) / kFrameRate)))
            pictures.push_back(std::move(*picture));
    }
    return pictures;
}

std::optional<QByteArray> ToAvi(const std::vector<EncodedPicture>& pictures) {
    AVFormatContext* allocated = nullptr;
    avformat_alloc_output_context2(&allocated, nullptr, "avi", nullptr);
    const std::unique_ptr<AVFormatContext, decltype(&avformat_free_context)> avi(allocated,
                                                                                 avformat_free_context);
    AVStream* stream = avi ? avformat_new_stream(avi.get(), nullptr) : nullptr;
    if (!stream || avio_open_dyn_buf(&avi->pb) < 0)
        return {};
    stream->time_base = {1, kFrameRate};
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MPEG4;
    stream->codecpar->width = kSize.width();
    stream->codecpar->height = kSize.height();

    bool written = avformat_write_header(avi.get(), nullptr) >= 0;
    for (size_t index = 0; written && index < pictures.size(); ++index) {
        const auto packet = MakeAvPacket(pictures[index].data);
        packet->pts = packet->dts = int64_t(index);
        packet->flags = pictures[index].keyFrame ? AV_PKT_FLAG_KEY : 0;
        written = av_write_frame(avi.get(), packet.get()) >= 0;
    }
    written = written && av_write_trailer(avi.get()) >= 0;

    // Copied before the buffer is closed, which would write padding where the trailer last wrote.
    uint8_t* bytes = nullptr;
    const int size = avio_get_dyn_buf(avi->pb, &bytes);
    const QByteArray file = ToByteArray(Bytes(bytes, size));
    avio_close_dyn_buf(avi->pb, &bytes);
    av_free(bytes);
    return written ? std::optional(file) : std::nullopt;
}

}  // namespace

Card::Card(int scene, FileTime filledAt) : scene_(scene) {
    const FileTime hour = filledAt.Floor(1h);
    recordings_ = {Recording(hour - 3h - 12min, 'm', CardFileKind::Avi),
                   Recording(hour - 2h, 's', CardFileKind::Picture),
                   Recording(hour - 47min, 'a', CardFileKind::PictureSequence)};
}

std::optional<QByteArray> Card::Read(const QString& name) const {
    for (const SD_FILE_PARAM& recording : recordings_) {
        QString folder = QString::asprintf("%08u/", recording.date);
        if (recording.kind == CardFileKind::PictureSequence)
            folder += Stem(recording) + '/';
        const auto index = name.startsWith(folder) ? recording.files.indexOf(name.mid(folder.size())) : -1;
        if (index < 0)
            continue;

        const double start = recording.time + 0.5 * index;
        if (recording.kind == CardFileKind::Avi)
            return ToAvi(Film(scene_, start, VideoCodec::Mpeg4, kClipFrames));
        if (const auto jpeg = Film(scene_, start, VideoCodec::MotionJpeg, 1); !jpeg.empty())
            return ToByteArray(jpeg.front().data);
    }
    return {};
}

}  // namespace kelvo::optolink
