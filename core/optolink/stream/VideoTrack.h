#pragma once

#include <QByteArray>

#include "core/codec/AvHandles.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo::optolink {

// Makes frames out of the coded pictures of one connection, without decoding them.
class VideoTrack {
public:
    // Nothing for a codec other than H.264, MPEG-4 and Motion JPEG. `headers` are the parameter sets
    // that the stream's description gave, if any.
    static std::optional<VideoTrack> For(AVCodecID id, Bytes headers);

    // Null until the first key frame that tells its size. A key frame that came without the
    // parameter sets gets the latest ones put in front.
    FramePtr ToFrame(Bytes picture, bool isKey, FileTime time);

    // Codec, size and rate of the last frame; the rate is 0 when the stream does not declare it.
    const StreamInfo& Info() const { return info_; }

private:
    VideoTrack(AVCodecID id, VideoCodec codec) : id_(id), info_{.codec = codec} {}

    // Returns whether `data` starts with a whole set of them.
    bool KeepHeaders(Bytes data);
    bool Measure(const tagFrame& keyFrame);

    AVCodecID id_;
    StreamInfo info_;
    QByteArray sequenceHeaders_;
    QByteArray pictureHeaders_;
    QByteArray measuredHeaders_;
};

}  // namespace kelvo::optolink
