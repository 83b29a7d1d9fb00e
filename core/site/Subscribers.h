#pragma once

#include <list>
#include <mutex>

#include "core/site/LiveSource.h"

namespace kelvo {

// Hands one channel's frames to its subscribers, for a LiveSource. Thread-safe; a subscription may
// outlive it. A sink must not subscribe or let go of a subscription.
class Subscribers {
public:
    // The sink gets the last system frame at once.
    LiveSource::Subscription Add(LiveSource::FrameSink sink);
    void Deliver(const FramePtr& frame);

private:
    struct Shared {
        std::mutex mutex;
        std::list<LiveSource::FrameSink> sinks;
        FramePtr systemFrame;
    };

    const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace kelvo
