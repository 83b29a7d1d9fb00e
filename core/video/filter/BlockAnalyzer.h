#pragma once

#include "core/analytics/BlockComparer.h"
#include "core/video/filter/PictureAnalyzer.h"

namespace kelvo {

// Runs the block comparer for a filter object: one verdict for every picture, on the areas of its settings.
class BlockAnalyzer : public PictureAnalyzer {
public:
    // As in MotionSearchParam. Given `blocks`, the analyzer compares them in place of the settings' areas.
    BlockAnalyzer(int sensitivity, int threshold, std::optional<AreaRect> blocks = std::nullopt)
        : parameters_{.sensitivity = sensitivity, .threshold = threshold}, blocks_(blocks) {}

    std::optional<std::chrono::milliseconds> Interval() const override { return std::nullopt; }
    void Configure(const DetectionMap& settings, QSize pictureSize) override;
    AnalysisResult Analyse(const Picture& picture, FileTime time) override;

private:
    MotionSearchParam parameters_;
    const std::optional<AreaRect> blocks_;
    BlockComparer comparer_;
};

}  // namespace kelvo
