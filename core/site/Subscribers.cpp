#include "core/site/Subscribers.h"

namespace kelvo {

LiveSource::Subscription Subscribers::Add(LiveSource::FrameSink sink) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->systemFrame)
        sink(shared_->systemFrame);
    const auto entry = shared_->sinks.insert(shared_->sinks.end(), std::move(sink));
    return {&*entry, [shared = shared_, entry](void*) {
                const std::lock_guard leaving(shared->mutex);
                shared->sinks.erase(entry);
            }};
}

void Subscribers::Deliver(const FramePtr& frame) {
    const std::lock_guard lock(shared_->mutex);
    if (frame->type == FrameType::System)
        shared_->systemFrame = frame;
    for (const LiveSource::FrameSink& sink : shared_->sinks)
        sink(frame);
}

}  // namespace kelvo
