#pragma once

#include <deque>

#include "core/codec/AvHandles.h"
#include "core/codec/Picture.h"
#include "core/codec/Scaler.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

// Decodes one video stream without delay: a frame's picture comes out of the call that takes the
// frame, except that a stream with B frames gives its pictures in the order they are shown, some
// frames late. The picture size may change at any key frame. Not thread-safe.
class VideoDecoder {
public:
    // A picture with the stamp of the frame that it came from.
    struct Stamped {
        Picture picture;
        int64_t stamp = 0;
    };

    explicit VideoDecoder(VideoCodec codec);

    // A planar picture with 8-bit samples; null when `data` holds none or is too damaged. Of several
    // that come out, the last.
    Picture Decode(Bytes data);
    // Takes a frame; its picture comes out of Receive now or, with B frames, after later frames.
    void Send(Bytes data, int64_t stamp);
    // The pictures in the order they are shown; nothing while none is ready.
    std::optional<Stamped> Receive();
    // The picture of a key frame of a stream that reorders, which would else come only with later
    // frames. The pictures that are still held back are lost; this one comes once more, with `stamp`.
    Picture DecodeAtOnce(Bytes keyFrame, int64_t stamp);
    // Lets the pictures still held back come out of Receive. The next frame must be a key frame.
    void Drain();
    // Forgets the pictures that later frames would be predicted from, and those held back.
    void Flush();
    // Whether the stream has turned out to need reordering, so that its pictures do come late.
    bool ReordersPictures() const { return context_ && context_->has_b_frames > 0; }

private:
    void TakeReady();
    Picture Planar(AvPtr<AVFrame> frame);

    AvPtr<AVCodecContext> context_;
    Scaler converter_;
    std::deque<Stamped> ready_;
};

}  // namespace kelvo
