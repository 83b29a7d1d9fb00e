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

    // Takes a frame. Its picture comes out of Next now or, with B frames, after later frames. False
    // when it will give none.
    bool Push(const tagFrame& frame) { return decoder_.Push(frame); }
    // At the end: the pictures still held back come out of Next.
    void Drain() { decoder_.Drain(); }
    // The next picture in the order they are shown, encoded, with the time of its own frame burnt in.
    // Nothing while none is ready.
    std::optional<EncodedPicture> Next();

private:
    std::optional<EncodedPicture> ReencodeWithOSD(const CVideoDecoderMpeg4::Timed& decoded);

    const ReencodeOptions options_;
    CVideoDecoderMpeg4 decoder_;
    Scaler scaler_;
    QSize size_;
    std::optional<VideoEncoder> encoder_;
};

}  // namespace kelvo
