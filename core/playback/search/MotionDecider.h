#pragma once

#include "core/site/Features.h"
#include "core/video/filter/PictureAnalyzer.h"

namespace kelvo {

// One way of deciding what is motion, with the sensitivity scale that a window offers for it.
struct MotionDecider {
    static const MotionDecider& Of(MotionSearchStyle style);

    int lowest;
    int highest;
    int initial;
    bool highestIsFinest;
    // `blocks`, where the window draws in blocks of the picture, take the place of the areas.
    std::unique_ptr<PictureAnalyzer> (*make)(int level, const std::optional<AreaRect>& blocks);
};

// The most changed blocks that touch one another, of the runs of blocks that a block comparer gives.
int LargestPatch(const std::vector<QRect>& runs);

// The percentage of an area that has to change: for the levels 1 to 10, and for the positions 0 to 20.
int ThresholdForLevel(int level);
int MotionThreshold(int position);

}  // namespace kelvo
