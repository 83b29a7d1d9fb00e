#pragma once

#include "core/codec/VideoEncoder.h"
#include "core/config/CameraSettings.h"
#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {

struct ReencodeOptions {
    PrivacyMasks masks{};  // on the reference grid, as the settings hold them
    bool stampTime = false;
    int dateFormat = 0;
};

// For export: turns a channel's frames upright, blanks the masks, burns in the time and encodes the
// result as MPEG-4. The output keeps the size of the first picture, as a video file must. Not thread-safe.
class Reencoder {
public:
    explicit Reencoder(const ReencodeOptions& options) : options_(options) {}

    // Describes the frames that follow.
    void Open(const StreamInfo& stream) { decoder_.Open(stream); }

    // Nothing when the frame gives no picture.
    std::optional<EncodedPicture> ReencodeWithOSD(const tagFrame& frame);

private:
    const ReencodeOptions options_;
    CVideoDecoderMpeg4 decoder_;
    Scaler scaler_;
    QSize size_;
    std::optional<VideoEncoder> encoder_;
};

}  // namespace kelvo
