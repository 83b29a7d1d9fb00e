#include "core/playback/search/MotionDecider.h"

#include "core/video/filter/BlockAnalyzer.h"
#include "core/video/filter/DetectorAnalyzer.h"

namespace kelvo {
namespace {

constexpr int kFirstStepThreshold = 30;

std::unique_ptr<PictureAnalyzer> BlocksByLevel(int level, const std::optional<AreaRect>&) {
    return std::make_unique<BlockAnalyzer>(21 - 2 * level, ThresholdForLevel(level));
}

std::unique_ptr<PictureAnalyzer> BlocksByPosition(int position, const std::optional<AreaRect>& blocks) {
    return std::make_unique<BlockAnalyzer>(position, MotionThreshold(position), blocks);
}

// The detectors take their level from the settings.
std::unique_ptr<PictureAnalyzer> Detectors(int, const std::optional<AreaRect>&) {
    return std::make_unique<DetectorAnalyzer>(SystemClock(), DetectorTuning{},
                                              VornFilterObj::Purpose::Search);
}

// By MotionSearchStyle.
constexpr MotionDecider kDeciders[] = {
    {1, 10, 5, true, BlocksByLevel},
    {1, 10, 5, true, Detectors},
    {0, 20, 10, false, BlocksByPosition},
};

}  // namespace

const MotionDecider& MotionDecider::Of(MotionSearchStyle style) {
    return kDeciders[int(style)];
}

int ThresholdForLevel(int level) {
    return level == 1 ? kFirstStepThreshold : 8 * level - 10;
}

int MotionThreshold(int position) {
    constexpr int kHighestThreshold = 80;
    return position == 0 ? kFirstStepThreshold : std::min(4 * position + 2, kHighestThreshold);
}

}  // namespace kelvo
