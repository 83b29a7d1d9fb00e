#pragma once

#include <mutex>

#include "core/optolink/Requests.h"
#include "core/platform/Clock.h"

namespace kelvo::optolink {

// What can be told of a stream by watching it arrive. Thread-safe.
class StreamHealth {
public:
    void Linked();
    // Also for a picture that comes before the first key frame.
    void PictureArrived();
    // Takes the system and video frames.
    void Measure(const tagFrame& frame);
    // `failure` of an attempt that never linked.
    void Ended(LinkStatus status, std::optional<LinkFailure> failure = {});

    // A new link keeps the status before it until a picture comes or is overdue: the wait for the
    // first one is no video loss.
    LinkStatus GetStatus() const;
    std::optional<LinkFailure> LastFailure() const;
    // Nothing while no video comes. The rate is measured, or as declared until then.
    std::optional<VideoSettings> Video() const;

private:
    mutable std::mutex mutex_;
    LinkStatus status_ = LinkStatus::NoLink;
    std::optional<SteadyTime> pictureDue_;  // while linked
    std::optional<VideoSettings> video_;
    std::optional<LinkFailure> failure_;  // since the last link
    FileTime countingSince_;
    int picturesCounted_ = 0;
    bool firstCount_ = false;
};

}  // namespace kelvo::optolink
