#include "core/video/filter/BlockAnalyzer.h"

namespace kelvo {

void BlockAnalyzer::Configure(const DetectionMap& settings, QSize) {
    const int side = parameters_.blockSize;
    parameters_.regions.clear();
    if (blocks_)
        parameters_.regions.push_back(*blocks_);
    for (const auto& [type, detection] : blocks_ ? DetectionMap() : settings) {
        for (const AreaRect& area : detection.Areas)
            parameters_.regions.push_back(
                {area.Left / side, area.Top / side, area.Right / side, area.Bottom / side});
    }
    comparer_.SetMotionSearchParams(parameters_);
}

AnalysisResult BlockAnalyzer::Analyse(const Picture& picture, FileTime time) {
    comparer_.CompareFrame(picture.PlaneAt(0));
    return {.states = {{.Detected = comparer_.HasMotion(), .Type = DetectType::NormalMotion, .Time = time}},
            .changedBlocks = comparer_.ChangedBlocks()};
}

}  // namespace kelvo
