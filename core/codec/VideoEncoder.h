#pragma once

#include <optional>
#include <vector>

#include "core/codec/AvHandles.h"
#include "core/codec/Picture.h"
#include "core/codec/Scaler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::Mpeg4;
    QSize size;  // both sides even
    int frameRate = 30;
    int keyFrameInterval = 30;  // in pictures
    int bitRate = 2'097'152;
};

struct EncodedPicture {
    std::vector<uint8_t> data;
    bool keyFrame = false;
};

// Encodes one video stream without delay: every picture gives one frame at once, and every key
// frame carries the parameter sets, so that decoding can start at any of them. Not thread-safe.
class VideoEncoder {
public:
    explicit VideoEncoder(const VideoEncoderSettings& settings);

    // False when the codec is not installed or refuses the settings.
    bool IsOpen() const { return context_ != nullptr; }

    // A picture of another size or pixel format is converted first.
    std::optional<EncodedPicture> Encode(const Picture& picture, bool forceKeyFrame = false);

private:
    QSize size_;
    PixelFormat format_;
    AvPtr<AVCodecContext> context_;
    Scaler converter_;
    int64_t pictureCount_ = 0;
};

}  // namespace kelvo
