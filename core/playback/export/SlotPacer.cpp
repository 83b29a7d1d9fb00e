#include "core/playback/export/SlotPacer.h"

#include <cmath>
#include <ranges>

namespace kelvo {
namespace {

// Sound held back beyond a hole: a clock that jumped gives a few frames before the next picture.
constexpr size_t kMostSoundHeld = 64;

// How far behind its time a picture may be put when its slot is taken, in slots: by the rounding of
// the picture before and one slot more. A camera on a busy network sends its pictures early and late;
// the pictures after such a one keep their time again. Beyond this the pictures cannot keep it.
constexpr double kMostLag = 1.5;

}  // namespace

std::vector<SlotPacer::Placed> SlotPacer::Push(FramePtr frame) {
    std::vector<Placed> placed;
    if (!frame->IsVideo()) {
        pending_.push_back(std::move(frame));
        return placed;
    }
    // With B frames a picture that is shown between the two before it may belong to the second before:
    // it goes with the second under way. Any other change of second begins a new one, also where the
    // clock went back.
    const bool isReordered = beforeNewest_ && frame->time > *beforeNewest_ && frame->time < *newest_;
    if (const FileTime second = frame->time.Floor(1s); second != second_ && !isReordered) {
        placed = Place(false);
        second_ = second;
    }
    if (!isReordered) {
        beforeNewest_ = newest_;
        newest_ = frame->time;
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
    // With B frames the pictures do not come in the order of their times.
    FileTime first = pictures > 0 ? (*firstPicture)->time : FileTime{};
    FileTime last = first;
    for (const FramePtr& frame : pending_ | std::views::filter(isVideo)) {
        first = std::min(first, frame->time);
        last = std::max(last, frame->time);
    }
    // Pictures after a hole too long to fill (a clock that went forward) take the file's time on with
    // them: the sound then follows them.
    if (pictures > 0 && SlotAt(first) > double(position_ + SlotsIn(kLongestHole + 1s)))
        Delay(double(position_) - SlotAt(first));

    std::vector<Placed> placed;
    std::vector<FramePtr> later;
    int64_t written = 0;
    for (FramePtr& frame : std::exchange(pending_, {})) {
        int64_t slot = position_;
        if (frame->IsVideo()) {
            // The second's pictures are spread evenly over the time from its first to its last.
            const double from = SlotAt(first);
            const double due =
                pictures == 1 ? from : from + (SlotAt(last) - from) * double(written) / double(pictures - 1);
            slot = std::max<int64_t>(std::llround(due), position_);
            // Pictures that would come later than their time (after a clock that went back, or more of
            // them than the file's rate holds) take the file's time on with them, and the sound follows.
            if (double(slot) - due > kMostLag)
                Delay(double(slot) - due);
            ++written;
            position_ = slot + 1;
        } else if (SlotAt(frame->time) > double(position_ + SlotsIn(kLongestHole + 1s))) {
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

void SlotPacer::Delay(double length) {
    start_ = start_ - Ticks(std::llround(length * double(Ticks(1s).count()) / slotsPerSecond_));
}

int64_t SlotPacer::SlotsIn(Ticks length) const {
    return length * slotsPerSecond_ / Ticks(1s);
}

double SlotPacer::SlotAt(FileTime time) const {
    return double((time - start_).count()) * slotsPerSecond_ / double(Ticks(1s).count());
}

}  // namespace kelvo
