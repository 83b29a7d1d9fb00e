#pragma once

#include "core/analytics/detectors/DetectParams.h"
#include "core/analytics/detectors/EdgeFinder.h"

namespace kelvo {

// Loss Focus and Occlusion: the picture has lost many of its edges. Redirection: its edges are in
// other places. Either must last longer than the interval.
class DetectTampering : public DetectParams {
public:
    DetectTampering(const DetectionMap& kinds, QSize pictureSize);

    bool Process(const cv::Mat3b& picture, FileTime time) override;

private:
    // Returns their total.
    int CountCellEdges(const cv::Mat3b& picture);
    // Each reference follows the scene for as long as its answer is no.
    bool HasLostEdges(int edgeTotal);
    bool HasMovedEdges();
    // Times a condition, and tells whether it has held for longer than the interval.
    bool Lasts(bool holds, std::optional<FileTime>& since, FileTime time) const;

    EdgeFinder edgeFinder_;
    std::vector<int> cellEdges_;
    std::vector<int> refCellEdges_;
    int refTotal_ = 0;
    std::optional<FileTime> lostSince_;
    std::optional<FileTime> movedSince_;
};

}  // namespace kelvo
