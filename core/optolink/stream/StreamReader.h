#pragma once

#include "core/optolink/LinkContext.h"
#include "core/optolink/stream/AudioTrack.h"
#include "core/optolink/stream/Connection.h"
#include "core/optolink/stream/FrameTimer.h"
#include "core/optolink/stream/PictureAssembler.h"
#include "core/optolink/stream/RateGauge.h"
#include "core/optolink/stream/VideoTrack.h"

namespace kelvo::optolink {

// Reads the frames of one connection.
class StreamReader {
public:
    // What one packet gave. Before the first key frame, a picture gives no frames.
    struct Arrival {
        bool isPicture = false;
        FramePtr system;  // goes first
        // Pictures that waited for the stream's rate or the sound's description to be known, and the sound
        // that came meanwhile or just before the first picture; they go before media, which is null when
        // the first picture is among them.
        std::vector<FramePtr> held;
        FramePtr media;
    };

    StreamReader(const LinkContext& context, std::stop_token stop);

    // Streaming, or why not. Of several video tracks it takes number `videoStream`, else the first.
    LinkStatus Open(const QUrl& url, int videoStream);
    // Nothing when the connection has ended.
    std::optional<Arrival> Read();
    LinkStatus WhyEnded() const { return connection_.WhyEnded(); }
    // Of an Open that failed.
    LinkFailure Failure() const { return failure_.value_or(connection_.Failure()); }

private:
    std::optional<Arrival> Gather();
    // Describes the stream as far as it is known, and lets the held frames go.
    Arrival ReleaseHeld();
    Arrival TakePicture(Bytes picture, bool isKey, FileTime time);
    // The sound of the moments before the first picture at `picture`.
    std::vector<FramePtr> TakeSoundBefore(FileTime picture);
    std::optional<Ticks> StreamTime(int stream, int64_t pts) const;
    std::optional<int64_t> CameraClock() const;
    FileTime Stamp(FrameTimer& timer, int stream, int64_t pts, std::optional<int64_t> cameraClock,
                   std::optional<SteadyTime> arrival = {}) const;
    // For the picture being handed out.
    FileTime VideoStamp(int64_t pts, std::optional<int64_t> cameraClock);

    const LinkContext& context_;
    Connection connection_;
    const AvPtr<AVPacket> packet_ = MakeAvPacket();
    bool hasStreamTimes_ = false;

    int videoIndex_ = -1;
    std::optional<VideoTrack> video_;
    // When set, the connection hands out H.264 unparsed and this makes the pictures.
    std::optional<PictureAssembler> pictures_;
    FrameTimer videoTimer_;
    std::optional<SteadyTime> pictureBegan_;  // of the picture that comes next
    RateGauge rate_;
    std::vector<FramePtr> held_;
    SteadyTime heldSince_;
    struct EarlySound {
        FramePtr frame;
        std::optional<Ticks> streamTime;
    };
    std::vector<EarlySound> soundBefore_;  // the first picture
    int audioIndex_ = -1;
    std::optional<AudioTrack> audio_;
    FrameTimer audioTimer_;
    std::optional<StreamInfo> announced_;
    std::optional<LinkFailure> failure_;  // when the connection opened
};

}  // namespace kelvo::optolink
