#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "core/foundation/Frame.h"

namespace kelvo::test {

// Keeps the frames that other threads deliver. It must outlive them.
class FrameLog {
public:
    std::function<void(int channel, FramePtr)> Handler() {
        return [this](int, FramePtr frame) {
            const std::lock_guard lock(mutex_);
            frames_.push_back(std::move(frame));
        };
    }

    std::vector<FramePtr> All() const {
        const std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<FramePtr> Of(FrameType type) const {
        return Where([type](const tagFrame& frame) { return frame.type == type; });
    }
    std::vector<FramePtr> Video() const { return Where(&tagFrame::IsVideo); }

    void Clear() {
        const std::lock_guard lock(mutex_);
        frames_.clear();
    }

private:
    std::vector<FramePtr> Where(const std::function<bool(const tagFrame&)>& wanted) const {
        std::vector<FramePtr> frames = All();
        std::erase_if(frames, [&](const FramePtr& frame) { return !wanted(*frame); });
        return frames;
    }

    mutable std::mutex mutex_;
    std::vector<FramePtr> frames_;
};

}  // namespace kelvo::test
