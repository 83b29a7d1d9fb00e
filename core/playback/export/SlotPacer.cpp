#include "core/playback/export/SlotPacer.h"

#include <cmath>
#include <ranges>

namespace kelvo {
namespace {

// Sound held back beyond a hole: a clock that jumped gives a few frames before the next picture.
constexpr size_t kMostSoundHeld = 64;

}  // namespace

std::vector<SlotPacer::Placed> SlotPacer::Push(FramePtr frame) {
    std::vector<Placed> placed;
    if (const FileTime second = frame->time.Floor(1s); frame->IsVideo() && second != second_) {
        placed = Place(false);
        second_ = second;
    }
    pending_.push_back(std::move(frame));
    return placed;
}

std::vector<SlotPacer::Placed> SlotPacer::Flush() {
    return Place(true);
}

std::vector<SlotPacer::Placed> SlotPacer::Place(bool isLast) {
    const auto isVideo = [](const FramePtr& frame) { return frame->IsVideo(); };
    const auto firstPicture = std::ranges::find_if(pending_, isVideo);
    const auto pictures = std::ranges::count_if(pending_, isVideo);
    int64_t from = 0;
    int64_t to = 0;
    if (pictures > 0) {
        // Pictures that would come later than their time (after a clock that went back, or more of them
        // than the file's rate holds) take the file's time on with them, as do pictures after a hole too
        // long to fill (a clock that went forward): the sound then follows them.
        if (const int64_t due = SlotOf((*firstPicture)->time);
            due < position_ || due > position_ + SlotsIn(kLongestHole + 1s))
            start_ = (*firstPicture)->time - Ticks(1s) * position_ / slotsPerSecond_;
        const FramePtr& lastPicture = *std::ranges::find_if(pending_ | std::views::reverse, isVideo);
        from = std::max(SlotOf((*firstPicture)->time), position_);
        to = std::max(SlotOf(lastPicture->time), from + pictures - 1);
    }

    std::vector<Placed> placed;
    std::vector<FramePtr> later;
    int64_t written = 0;
    for (FramePtr& frame : std::exchange(pending_, {})) {
        int64_t slot = position_;
        if (frame->IsVideo()) {
            slot = pictures == 1 ? from
                                 : from + std::llround(double(written * (to - from)) / double(pictures - 1));
            ++written;
            position_ = slot + 1;
        } else if (SlotOf(frame->time) > position_ + SlotsIn(kLongestHole + 1s)) {
            // Sound that lies beyond a hole too long to fill waits for the pictures that tell where the
            // time went. A file ends without it.
            if (!isLast)
                later.push_back(std::move(frame));
            continue;
        }
        const Ticks at = frame->time - start_;
        placed.push_back({slot, at, std::move(frame)});
    }
    if (later.size() > kMostSoundHeld)
        later.erase(later.begin(), later.end() - kMostSoundHeld);
    pending_ = std::move(later);
    return placed;
}

int64_t SlotPacer::SlotsIn(Ticks length) const {
    return length * slotsPerSecond_ / Ticks(1s);
}

int64_t SlotPacer::SlotOf(FileTime time) const {
    return std::llround(double((time - start_).count()) * slotsPerSecond_ / double(Ticks(1s).count()));
}

}  // namespace kelvo
