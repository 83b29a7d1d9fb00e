#pragma once

#include "core/foundation/CBitRateCounter.h"
#include "core/site/LiveSource.h"

namespace kelvo {

// Makes one camera's frames fit for use, and remembers what they say about the stream. Thread-safe.
class ChannelIntake {
public:
    // The frame as everybody is to get it: descrambled, and with split sound blocks joined. Null when
    // it is malformed, of no use, or the first half of a block.
    FramePtr Admit(FramePtr frame, const QString& encryptKey);

    // Whether the panes get this picture. After one that they did not, they wait for a key frame.
    // Where every picture is a key frame, `keyFramesOnly` gives one a second.
    bool IsToShow(const tagFrame& picture, bool keyFramesOnly);
    void WaitForKeyFrame();

    // The link has failed.
    void Interrupt();

    FramePtr SystemFrame() const;
    DvrPlayStatus PlayStatus() const;
    int BytesPerSecond() const { return bitRate_.GetBytes(); }

private:
    FramePtr AdmitAudio(FramePtr frame);
    FramePtr AdmitSystemFrame(FramePtr frame);
    FramePtr AdmitPlayStatus(FramePtr frame);

    CBitRateCounter bitRate_;

    mutable std::mutex mutex_;
    FramePtr systemFrame_;
    StreamInfo stream_;
    FramePtr heldAudioHalf_;
    DvrPlayStatus playStatus_;
    bool waitsForKeyFrame_ = false;
    FileTime lastShownSecond_;
};

}  // namespace kelvo
