#include "core/playback/export/SlotPacer.h"

#include <cmath>

namespace kelvo {

std::vector<SlotPacer::Placed> SlotPacer::Push(FramePtr frame) {
    std::vector<Placed> placed;
    if (const FileTime second = frame->time.Floor(1s); frame->IsVideo() && second != second_) {
        placed = Flush();
        if (const Ticks step = second - second_; step > 1s && step <= kLongestHole)
            position_ += int64_t(std::ceil(double(step / 1s - 1) * rate_));
        second_ = second;
    }
    pending_.push_back(std::move(frame));
    return placed;
}

std::vector<SlotPacer::Placed> SlotPacer::Flush() {
    const auto pictures = double(std::ranges::count_if(pending_, &tagFrame::IsVideo));
    std::vector<Placed> placed;
    int64_t slot = 0;
    double written = 0;
    for (FramePtr& frame : std::exchange(pending_, {})) {
        const bool isVideo = frame->IsVideo();
        while (isVideo && double(slot + 1) * pictures < written * rate_)
            ++slot;
        placed.push_back({position_ + slot, std::move(frame)});
        slot += isVideo;
        written += isVideo;
    }
    if (pictures > 0)
        position_ += std::max(slot, int64_t(rate_));
    return placed;
}

}  // namespace kelvo
