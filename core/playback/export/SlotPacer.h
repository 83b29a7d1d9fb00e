#pragma once

#include <vector>

#include "core/foundation/Frame.h"

namespace kelvo {

// Places the frames of one file so that it keeps the recording's time. The file's slots are counted at
// its rate from its first picture; the pictures of each recorded second are spread evenly over the time
// from its first picture to its last, so that a part of a second takes only its part. A picture whose
// slot is taken goes into the next one, and the pictures after it keep their time again. Sound takes no
// slot: it is due at its own time. Where the pictures cannot keep their time, the file's time follows
// them, and the sound with it.
class SlotPacer {
public:
    struct Placed {
        int64_t position;  // the slot of a picture
        Ticks at;          // from the file's first picture: when the frame plays
        FramePtr frame;
    };

    // A longer hole is not filled with empty slots, nor with silence.
    static constexpr auto kLongestHole = 3s;

    // `start` is the time of the file's first picture. The file holds `rate` slots a second, whole ones.
    explicit SlotPacer(double rate, FileTime start = {})
        : slotsPerSecond_(std::max(int(rate), 1)), start_(start) {}

    // Returns the frames of the second that `frame` ends, if it is the first picture of another.
    std::vector<Placed> Push(FramePtr frame);
    // Returns the frames that are still held, but sound beyond a hole.
    std::vector<Placed> Flush();

    // The next free slot.
    int64_t Position() const { return position_; }

private:
    // Also holds back sound beyond a hole, unless it is `isLast`.
    std::vector<Placed> Place(bool isLast);
    // What follows plays `length` slots later: earlier, for a negative one.
    void Delay(double length);
    int64_t SlotsIn(Ticks length) const;
    // Where `time` lies among the slots, not rounded.
    double SlotAt(FileTime time) const;

    int slotsPerSecond_;
    FileTime start_;
    int64_t position_ = 0;
    FileTime second_;
    // The time of the newest picture, and of the one that was newest before it.
    std::optional<FileTime> newest_;
    std::optional<FileTime> beforeNewest_;
    std::vector<FramePtr> pending_;
};

}  // namespace kelvo
