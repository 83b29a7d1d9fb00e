#pragma once

#include <QPointF>

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// The detections of the simulated camera. Counting and Boundary react to the people in the picture;
// the other kinds fire only when told to.
class Analytics {
public:
    Analytics();

    const std::vector<Detection>& Detections() const { return detections_; }
    // False for a kind that the camera does not run.
    bool Write(const Detection& detection);

    // Takes where everybody is now, on the reference grid, and returns the events.
    std::vector<FramePtr> Watch(const std::vector<QPointF>& people, FileTime now);

private:
    // 1 or -1 by the side from which an enabled detection's line was crossed; else 0.
    int Crossing(DetectType kind, QPointF from, QPointF to) const;

    std::vector<Detection> detections_;
    std::vector<QPointF> people_;
    int in_ = 0;
    int out_ = 0;
    std::optional<FileTime> boundaryEnds_;
};

}  // namespace kelvo::optolink
