#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>

#include "core/codec/AvHandles.h"

namespace kelvo {

struct MediaFileCloser {
    void operator()(AVFormatContext* file) const { avformat_close_input(&file); }
};
using MediaFile = std::unique_ptr<AVFormatContext, MediaFileCloser>;

// Protocol and format are fixed, so that a name from outside can open nothing but a plain file of that
// format, such as "wav" or "avi". Null when it is none.
MediaFile OpenMediaFile(const QString& path, const char* format);

// Null when the stream is of another type, or nothing decodes it.
AvPtr<AVCodecContext> OpenDecoder(const AVStream& stream, AVMediaType type);

}  // namespace kelvo
