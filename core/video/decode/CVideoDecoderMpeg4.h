#pragma once

#include "core/codec/VideoDecoder.h"

namespace kelvo {

// Turns the video frames of one channel (MPEG-4, H.264 or MJPEG) into upright pictures. Decoding
// starts at a key frame, and starts again at one after a frame that gave no picture. Not thread-safe.
class CVideoDecoderMpeg4 {
public:
    // Describes the frames that follow; until then they are taken for MPEG-4. A new codec or size
    // starts a new stream, a new orientation does not.
    void Open(const StreamInfo& stream);

    // Null when the frame gives no picture.
    Picture Decode(const tagFrame& frame);
    // For a jump in the stream.
    void Flush();

private:
    StreamInfo stream_;
    std::optional<VideoDecoder> decoder_;
    bool needsKeyFrame_ = true;
};

}  // namespace kelvo
