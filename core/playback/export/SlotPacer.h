#pragma once

#include <vector>

#include "core/foundation/Frame.h"

namespace kelvo {

// Spreads the frames of each recorded second over that second's slots of a file with a fixed rate, so
// that the file's clock keeps step with the recording. Sound takes no slot.
class SlotPacer {
public:
    struct Placed {
        int64_t position;
        FramePtr frame;
    };

    // A longer hole is not filled with empty slots.
    static constexpr auto kLongestHole = 3s;

    explicit SlotPacer(double rate) : rate_(rate) {}

    // Returns the frames of the second that `frame` ends, if it is the first picture of another.
    std::vector<Placed> Push(FramePtr frame);
    // Returns the frames that are still held.
    std::vector<Placed> Flush();

    // The next free slot.
    int64_t Position() const { return position_; }

private:
    double rate_;
    int64_t position_ = 0;
    FileTime second_;
    std::vector<FramePtr> pending_;
};

}  // namespace kelvo
