#pragma once

#include "core/analytics/detectors/DetectParams.h"
#include "core/analytics/tracking/ForegroundModel.h"
#include "core/analytics/tracking/ObjectTracker.h"

namespace kelvo {

// Boundary, Counting and Object Tracking. One pipeline finds and tracks the objects, with the
// sensitivity and size filter of the first kind; each kind judges the tracks by its own lines.
class DetectBoundary : public DetectParams {
public:
    // A reported path holds ten seconds of pictures that come `detectInterval` apart.
    DetectBoundary(const DetectionMap& kinds, QSize pictureSize, std::chrono::milliseconds detectInterval);

    bool Process(const cv::Mat3b& picture, FileTime time) override;
    void Serve(const DetectionMap& kinds) override;

private:
    using Lines = decltype(detect_info::Lines);

    void Judge(Receive_Detect_State& result);
    void ReportCrossings(Receive_Detect_State& result) const;
    void CountPassages(Receive_Detect_State& result);
    void ReportPaths(Receive_Detect_State& result) const;

    const size_t maxPathPoints_;
    const int minObjectPixels_;
    std::map<DetectType, Lines> lines_;  // in analysis pixels
    ForegroundModel foreground_;
    ObjectLabeller labeller_;
    ObjectTracker tracker_;
};

}  // namespace kelvo
