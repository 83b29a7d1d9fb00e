#pragma once

#include "core/codec/VideoDecoder.h"

namespace kelvo {

// Turns the video frames of one channel (MPEG-4, H.264 or MJPEG) into upright pictures. Decoding
// starts at a key frame, and starts again at one after a frame that gave no picture. Not thread-safe.
class CVideoDecoderMpeg4 {
public:
    // Describes the frames that follow; until then they are taken for MPEG-4. A new codec or size
    // starts a new stream, a new orientation or frame rate does not. The description of the stream in
    // force, with the frame rate with which it started, come again as after a reconnection or a seek,
    // flushes: the next picture comes from a key frame.
    void Open(const StreamInfo& stream);

    // Null when the frame gives no picture. With B frames the pictures lag behind, except that of a
    // key frame at the start or after another key frame.
    Picture Decode(const tagFrame& frame);
    // For a jump in the stream.
    void Flush();

private:
    Picture WithoutGaps(const tagFrame& frame, const Picture& decoded);
    void Reopen(const StreamInfo& stream);

    StreamInfo stream_;  // as it was last described
    StreamInfo opened_;  // what a repeat is compared with
    std::optional<VideoDecoder> decoder_;
    Picture picture_;  // of the last frame, as it was decoded
    bool needsKeyFrame_ = true;
    bool lastWasKey_ = false;
};

}  // namespace kelvo
