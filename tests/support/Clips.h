#pragma once

#include <vector>

#include "core/foundation/StreamInfo.h"
#include "tests/support/FakeClock.h"

namespace kelvo::test {

struct ClipOptions {
    VideoCodec codec = VideoCodec::H264;
    QSize size{320, 240};
    int frameRate = 25;
    int frameCount = 50;
    int gopLength = 25;
    int kilobitsPerSecond = 500;
    FileTime start = At("2009-01-13 12:00:00");
    // An FFmpeg filter graph that draws the pictures; size and rate are forced afterwards.
    QString source = "testsrc2";
    // In a row. The frames then come in decoding order, each with the time at which it is shown, as a
    // camera sends them.
    int bFrames = 0;
    QString encoderOptions;  // more arguments for the ffmpeg program, such as "-x264-params slices=4"
};

// Video as a camera sends it, encoded by the ffmpeg program.
struct Clip {
    StreamInfo info;
    FramePtr systemFrame;
    std::vector<FramePtr> frames;  // one picture each; key frames carry the parameter sets
};

Clip MakeClip(const ClipOptions& options = {});

// The same frame at another time, to make long recordings out of a short clip.
FramePtr Retimed(const tagFrame& frame, FileTime time);

}  // namespace kelvo::test
