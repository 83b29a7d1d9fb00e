#pragma once

#include "core/codec/AvHandles.h"
#include "core/codec/Picture.h"
#include "core/codec/Scaler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

// Decodes one video stream without delay: a frame's picture comes out of the call that takes the
// frame. The picture size may change at any key frame. Not thread-safe.
class VideoDecoder {
public:
    explicit VideoDecoder(VideoCodec codec);

    // A planar picture with 8-bit samples; null when `data` holds none or is too damaged.
    Picture Decode(Bytes data);
    // The same for a key frame of a stream that reorders, whose picture would else come only with later
    // frames. The pictures that are still held back are lost.
    Picture DecodeAtOnce(Bytes keyFrame);
    // Forgets the pictures that later frames would be predicted from.
    void Flush();
    // Whether the stream has turned out to need reordering, so that its pictures do come late.
    bool ReordersPictures() const { return context_ && context_->has_b_frames > 0; }

private:
    Picture TakeLastPicture();

    AvPtr<AVCodecContext> context_;
    Scaler converter_;
};

}  // namespace kelvo
