#pragma once

#include "core/analytics/BlockComparer.h"
#include "core/video/filter/PictureAnalyzer.h"

namespace kelvo {

// Runs the block comparer for a filter object: one verdict for every picture, on the areas of its settings.
class BlockAnalyzer : public PictureAnalyzer {
public:
    // As in MotionSearchParam.
    BlockAnalyzer(int sensitivity, int threshold)
        : parameters_{.sensitivity = sensitivity, .threshold = threshold} {}

    std::optional<std::chrono::milliseconds> Interval() const override { return std::nullopt; }
    void Configure(const DetectionMap& settings, QSize pictureSize) override;
    AnalysisResult Analyse(const Picture& picture, FileTime time) override;

private:
    MotionSearchParam parameters_;
    BlockComparer comparer_;
};

}  // namespace kelvo
