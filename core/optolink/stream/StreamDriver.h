#pragma once

#include <QUrl>
#include <atomic>

#include "core/optolink/MotionWatch.h"
#include "core/optolink/stream/StreamHealth.h"

namespace kelvo::optolink {

class StreamReader;

// A camera of which only the stream is known. It connects again for ever, after a refused login ever
// more rarely, and finds motion itself. A driver that speaks a camera's control protocol owns one of
// these for the video.
class StreamDriver : public Driver {
public:
    struct Located {
        std::vector<QUrl> urls;     // none counts as unreachable
        bool loginRefused = false;  // by the camera that was asked for them
        QString refusal;            // its answer, as "ONVIF fault ter:NotAuthorized"
    };
    // Gives the streams to try. It runs on the driver's thread before every attempt, so it may ask
    // the camera.
    using Locator = std::function<Located(std::stop_token)>;

    StreamDriver(LinkContext context, int videoStream, Locator locator);

    void Interrupt() override { thread_.request_stop(); }
    LinkStatus GetStatus() const override { return health_.GetStatus(); }
    std::optional<LinkFailure> LastFailure() const override { return health_.LastFailure(); }
    void SetAudioDelivery(bool on) override { audioOn_ = on; }

    // Off for a camera that reports motion itself.
    void SetMotionWatched(bool on) { motionWatched_ = on; }

    // The only choices are the present values.
    std::optional<VideoState> ReadVideo() override;
    std::optional<MotionState> ReadMotionAreas() override { return motion_.Read(); }
    bool WriteMotionAreas(const MotionAreaSet& areas) override { return motion_.Write(areas); }

private:
    void Run(std::stop_token stop);
    // These return the status in which they end. `failure` is that of an attempt that never linked.
    LinkStatus Attempt(const std::stop_token& stop, std::optional<LinkFailure>& failure);
    LinkStatus Play(StreamReader& reader);
    void Deliver(const FramePtr& frame);

    const LinkContext context_;
    const int videoStream_;
    const Locator locator_;
    QUrl lastLinked_;
    std::atomic<bool> audioOn_ = false;
    std::atomic<bool> motionWatched_ = true;
    StreamHealth health_;
    MotionWatch motion_{context_};
    TVornThread thread_;
    std::stop_callback<std::function<void()>> onClosing_{context_.libraryClosing,
                                                         [this] { StreamDriver::Interrupt(); }};
};

}  // namespace kelvo::optolink
