#pragma once

#include <condition_variable>
#include <deque>
#include <variant>

#include "core/optolink/sim/Analytics.h"
#include "core/optolink/sim/Card.h"
#include "core/optolink/sim/DvrDeck.h"
#include "core/optolink/sim/PtzHead.h"
#include "core/optolink/sim/SimOptions.h"
#include "core/platform/Clock.h"

namespace kelvo::optolink {

// A camera that exists only in this process, for the demo and for tests, which get it from
// Library::Simulated to make things happen and to see what it was sent. Thread-safe.
class SimulatedCamera {
public:
    using Request = std::variant<VideoSettings, ImageAdjust, CcdOptions, MotionAreaSet, PtzCommand,
                                 DvrCommand, Outputs, Detection>;

    // Of the requests, and of the events that wait for a link, the oldest go beyond this many.
    static constexpr size_t kMemory = 1000;

    SimulatedCamera(const SimOptions& options, const Clock& clock);

    // Events leave with the next picture.
    void SetMotion(bool on);
    void SetInput(int input, bool on);
    void SetDetection(DetectType kind, bool on, const AreaRect& object = {});
    void SetCounts(int in, int out);

    // As a camera that is subscribed to again and does not tell its relays: their states are not known
    // until they are switched, and a new round of its outputs, and of their modes, begins.
    void LoseOutputs();
    // As a camera that tells a relay's state, switched by another program or as its link opens: a new
    // round of its outputs begins, not of their modes.
    void TellOutput(int output, bool on);
    // As a camera that has started anew, or been set on its own page, while its link stays up: its relays
    // take this mode and time and are at rest, and nobody is told: no new round of its outputs begins.
    void SetOwnOutputs(int mode, int seconds);
    // Any status but Streaming stops the frames; a negative one also fails all requests.
    void SetStatus(LinkStatus status);
    void RefuseRequests(int count);
    // As a camera whose event subscriptions keep failing while it answers.
    void SetEventsStopped(bool stopped);
    // While set, requests wait for their answer.
    void HoldRequests(bool held);

    // The writes of one type that it took, oldest first.
    template <class Kind>
    std::vector<Kind> Received() const {
        const std::lock_guard lock(mutex_);
        std::vector<Kind> found;
        for (const Request& request : received_) {
            if (const auto* match = std::get_if<Kind>(&request))
                found.push_back(*match);
        }
        return found;
    }
    // The last megabyte at most.
    QByteArray TalkBackReceived() const;

private:
    friend class SimulatedDriver;

    void Queue(FramePtr event);
    void Perform(const SimCue& cue);

    const SimOptions options_;
    const Clock& clock_;
    const Card card_;

    mutable std::mutex mutex_;
    std::condition_variable_any released_;
    LinkStatus status_ = LinkStatus::Streaming;
    bool eventsStopped_ = false;
    int refusals_ = 0;
    bool held_ = false;

    VideoSettings video_;
    ImageAdjust image_;
    CcdOptions ccd_{.autoShutter = 1, .autoGain = 1};
    PtzHead head_;
    DvrDeck deck_;
    Analytics analytics_;
    Outputs outputs_;
    SteadyTime outputsSetAt_;
    uint32_t outputsRound_ = 0;
    uint32_t outputsModesRound_ = 0;
    bool talkBackOn_ = false;
    QByteArray talkBack_;
    std::deque<FramePtr> events_;
    std::deque<Request> received_;
};

}  // namespace kelvo::optolink
