#pragma once

#include <chrono>

#include "core/codec/MediaFile.h"
#include "core/codec/Picture.h"
#include "core/codec/Resampler.h"

namespace kelvo {

// Decodes an AVI clip picture by picture, with the sound that lies between the pictures. Not thread-safe.
class ClipReader {
public:
    static constexpr PcmFormat kSoundFormat{44100, 2};

    struct Step {
        int64_t frame;
        Picture picture;
        Pcm sound;
    };

    explicit ClipReader(const QString& path);

    // False for a file that is missing, is no AVI or has no video that can be decoded.
    bool IsOpen() const { return video_ != nullptr; }
    int64_t FrameCount() const;
    std::chrono::duration<double> FrameTime() const;

    // Nothing at the end. Damaged frames are passed over.
    std::optional<Step> Next();
    // The first picture at or after `frame`, else the clip's last.
    std::optional<Step> Seek(int64_t frame);

private:
    const AVStream& VideoStream() const { return *file_->streams[videoIndex_]; }
    void Feed(Pcm& sound);

    MediaFile file_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    AvPtr<AVCodecContext> video_;
    AvPtr<AVCodecContext> audio_;
    Resampler resampler_{kSoundFormat};
};

}  // namespace kelvo
