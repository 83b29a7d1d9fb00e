#pragma once

#include <deque>
#include <set>

#include "core/codec/VideoDecoder.h"

namespace kelvo {

// Turns the video frames of one channel (MPEG-4, H.264 or MJPEG) into upright pictures. Decoding
// starts at a key frame, and starts again at one after a frame that gave no picture in a stream
// without B frames. Not thread-safe.
class CVideoDecoderMpeg4 {
public:
    // A picture with the time at which it is shown: that of the frame that it came from.
    struct Timed {
        Picture picture;
        FileTime time;
        FileTime frameTime;  // differs only in older recordings with B frames
    };

    // Describes the frames that follow; until then they are taken for MPEG-4. A new codec or size
    // starts a new stream, a new orientation or frame rate does not. The description of the stream in
    // force, with the frame rate with which it started, come again as after a reconnection or a seek,
    // drains: the next picture comes from a key frame.
    void Open(const StreamInfo& stream);

    // Takes a frame. Its picture comes out of TakePicture now or, with B frames, after later frames;
    // that of a key frame at the start or after another key frame comes at once. False when the frame
    // will give none: it was skipped while waiting for a key frame, or it gave none in a stream without
    // B frames.
    bool Push(const tagFrame& frame);
    // The next picture in the order they are shown; nothing while none is ready.
    std::optional<Timed> TakePicture();
    bool HasPicture() const { return !ready_.empty(); }
    // The stream has turned out to have B frames: its pictures come some frames late.
    bool ReordersPictures() const { return decoder_ && decoder_->ReordersPictures(); }
    // Lets the pictures still held back come out, as at the end of a stream. The next picture comes
    // from a key frame.
    void Drain();
    // For a jump in the stream: forgets the pictures still held back.
    void Flush();

private:
    void Reopen(const StreamInfo& stream);
    void TakeDecoded();
    FileTime ShownAt(int64_t stamp);

    StreamInfo stream_;  // as it was last described
    StreamInfo opened_;  // what a repeat is compared with
    std::optional<VideoDecoder> decoder_;
    std::deque<Timed> ready_;
    // The key frame whose picture was brought out at once; it comes again from the decoder.
    std::optional<int64_t> givenAtOnce_;
    // The stamps of the frames taken whose pictures have not come out yet.
    std::multiset<int64_t> underWay_;
    std::optional<FileTime> lastInOrder_;  // of the last picture that kept its own time
    bool needsKeyFrame_ = true;
    bool lastWasKey_ = false;
};

}  // namespace kelvo
