#pragma once

#include <QSize>

#include "core/video/display/OSDParam.h"

namespace kelvo {

// Settings on the reference grid, brought to the pixels of a picture and with the angles of their
// lines worked out. A boundary or counting detection without a line comes back switched off.
DetectionMap ScaleDetections(DetectionMap settings, QSize picture);

// Shows the lines of the enabled boundary and counting detections, and erases earlier lines, zones
// and counters.
OSDParam DetectOverlay(const DetectionMap& settings);

}  // namespace kelvo
