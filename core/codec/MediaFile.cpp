#include "core/codec/MediaFile.h"

#include <QFileInfo>

namespace kelvo {

MediaFile OpenMediaFile(const QString& path, const char* format) {
    AVFormatContext* file = nullptr;
    if (QFileInfo(path).isFile())
        avformat_open_input(&file, QFile::encodeName("file:" + path), av_find_input_format(format), nullptr);
    return MediaFile(file);
}

AvPtr<AVCodecContext> OpenDecoder(const AVStream& stream, AVMediaType type) {
    auto decoder = MakeCodecContext(avcodec_find_decoder(stream.codecpar->codec_id));
    const bool open = decoder && stream.codecpar->codec_type == type &&
                      avcodec_parameters_to_context(decoder.get(), stream.codecpar) >= 0 &&
                      avcodec_open2(decoder.get(), nullptr, nullptr) >= 0;
    return open ? std::move(decoder) : nullptr;
}

}  // namespace kelvo
