#include "core/playback/export/SlotPacer.h"

#include <cmath>
#include <ranges>

namespace kelvo {

std::vector<SlotPacer::Placed> SlotPacer::Push(FramePtr frame) {
    std::vector<Placed> placed;
    if (const FileTime second = frame->time.Floor(1s); frame->IsVideo() && second != second_) {
        placed = Flush();
        second_ = second;
    }
    pending_.push_back(std::move(frame));
    return placed;
}

std::vector<SlotPacer::Placed> SlotPacer::Flush() {
    const auto isVideo = [](const FramePtr& frame) { return frame->IsVideo(); };
    const auto firstPicture = std::ranges::find_if(pending_, isVideo);
    const auto pictures = std::ranges::count_if(pending_, isVideo);
    int64_t from = 0;
    int64_t to = 0;
    if (pictures > 0) {
        // A clock that went back by more than a second starts the file's count again where it stands.
        if (SlotOf((*firstPicture)->time) < position_ - slotsPerSecond_)
            start_ = (*firstPicture)->time - Ticks(1s) * position_ / slotsPerSecond_;
        const FramePtr& lastPicture = *std::ranges::find_if(pending_ | std::views::reverse, isVideo);
        from = std::max(SlotOf((*firstPicture)->time), position_);
        to = std::max(SlotOf(lastPicture->time), from + pictures - 1);
    }

    std::vector<Placed> placed;
    int64_t written = 0;
    for (FramePtr& frame : std::exchange(pending_, {})) {
        int64_t slot = position_;
        if (frame->IsVideo()) {
            slot = pictures == 1 ? from
                                 : from + std::llround(double(written * (to - from)) / double(pictures - 1));
            ++written;
            position_ = slot + 1;
        }
        const Ticks at = frame->time - start_;
        placed.push_back({slot, at, std::move(frame)});
    }
    return placed;
}

int64_t SlotPacer::SlotOf(FileTime time) const {
    return std::llround(double((time - start_).count()) * slotsPerSecond_ / double(Ticks(1s).count()));
}

}  // namespace kelvo
