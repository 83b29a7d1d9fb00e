#include "core/playback/search/MotionDecider.h"

#include <numeric>

#include "core/video/filter/BlockAnalyzer.h"
#include "core/video/filter/DetectorAnalyzer.h"

namespace kelvo {
namespace {

constexpr int kFirstStepThreshold = 30;

// Something that moves changes blocks that touch one another, where noise changes scattered ones. So a
// picture shows motion when its areas hold a patch of this many changed blocks, and the level sets only
// how much a block has to change: each level finds all that the levels below it find. The share of the
// area that the search's parameters also give rises with the level, so it is no part of this verdict.
constexpr int kSmallestPatch = 6;

class PatchAnalyzer : public PictureAnalyzer {
public:
    explicit PatchAnalyzer(int level) : blocks_(21 - 2 * level, ThresholdForLevel(level)) {}

    std::optional<std::chrono::milliseconds> Interval() const override { return blocks_.Interval(); }
    void Configure(const DetectionMap& settings, QSize pictureSize) override {
        blocks_.Configure(settings, pictureSize);
    }
    AnalysisResult Analyse(const Picture& picture, FileTime time) override {
        AnalysisResult result = blocks_.Analyse(picture, time);
        for (Receive_Detect_State& state : result.states)
            state.Detected = LargestPatch(result.changedBlocks) >= kSmallestPatch;
        return result;
    }

private:
    BlockAnalyzer blocks_;
};

std::unique_ptr<PictureAnalyzer> BlocksByLevel(int level, const std::optional<AreaRect>&) {
    return std::make_unique<PatchAnalyzer>(level);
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

int LargestPatch(const std::vector<QRect>& runs) {
    std::vector<size_t> patch(runs.size());
    std::iota(patch.begin(), patch.end(), 0);
    const auto root = [&](size_t run) {
        while (patch[run] != run)
            run = patch[run] = patch[patch[run]];
        return run;
    };
    // Runs come row by row; a run touches those of the row above that reach its own or a next column.
    for (size_t run = 0, above = 0, row = 0; run < runs.size(); ++run) {
        const QRect& here = runs[run];
        if (run > 0 && here.top() != runs[run - 1].top()) {
            above = row;
            row = run;
        }
        for (size_t other = above; other < row; ++other) {
            const QRect& there = runs[other];
            const int side = here.height();
            if (there.top() + side == here.top() && there.left() <= here.right() + side &&
                here.left() <= there.right() + side)
                patch[root(other)] = root(run);
        }
    }
    std::vector<int> blocks(runs.size());
    int largest = 0;
    for (size_t run = 0; run < runs.size(); ++run)
        largest = std::max(largest, blocks[root(run)] += runs[run].width() / runs[run].height());
    return largest;
}

int ThresholdForLevel(int level) {
    return level == 1 ? kFirstStepThreshold : 8 * level - 10;
}

int MotionThreshold(int position) {
    constexpr int kHighestThreshold = 80;
    return position == 0 ? kFirstStepThreshold : std::min(4 * position + 2, kHighestThreshold);
}

}  // namespace kelvo
