#pragma once

#include <QSize>
#include <optional>

#include "core/foundation/Frame.h"

namespace kelvo {

// Decoders take any other value for MPEG-4.
enum class VideoCodec : int32_t { MotionJpeg = 0, Mpeg4 = 4, H264 = 5 };

enum class AudioType : int32_t {
    None = -1,
    Pcm = 0,
    MuLaw = 1,
    ImaAdpcm = 2,
    Mp2 = 3,
    MsAdpcm = 5,  // blocks of 256 bytes
    ImaAdpcmWav = 6,
    AmrNb = 7,
    G726 = 8,
    ALaw = 9,
    PcmBigEndian = 10,
    Aac = 11,
};

struct AudioFormat {
    AudioType type = AudioType::None;
    int32_t stereo = 0;  // not 0: two channels
    int32_t sampleRate = 0;
    int32_t bitRate = 0;
    int32_t blockSize = 0;  // bytes in one audio frame

    int Channels() const { return stereo ? 2 : 1; }
    bool operator==(const AudioFormat&) const = default;
};

// The 48 data bytes of a system frame.
struct StreamInfo {
    static constexpr size_t kSize = 48;
    static constexpr int kMaxSide = 16384;

    int32_t sourceKind = 0;
    VideoCodec codec = VideoCodec::Mpeg4;
    int32_t width = 0;   // negative: mirrored left to right
    int32_t height = 0;  // negative: upside down
    double frameRate = 0;
    AudioFormat audio;
    int32_t reserved = 0;

    // Nothing when `frame` is no system frame or is too short. The values are as they came.
    static std::optional<StreamInfo> From(const tagFrame& frame);
    MutableFramePtr ToFrame(FileTime time) const;

    // Without the signs. Empty when a side is 0 or beyond kMaxSide.
    QSize PictureSize() const;
    bool IsMirrored() const { return width < 0; }
    bool IsFlipped() const { return height < 0; }

    bool operator==(const StreamInfo& other) const;
};

}  // namespace kelvo
