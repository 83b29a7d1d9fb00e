#pragma once

#include <QRect>
#include <vector>

#include "core/analytics/DetectState.h"
#include "core/codec/Picture.h"
#include "core/foundation/Frame.h"
#include "core/video/display/OSDParam.h"

namespace kelvo {

struct AnalysisResult {
    std::vector<Receive_Detect_State> states;  // for PopDetectState
    OSDParam overlay;                          // for the filter object's own pane
    std::vector<FramePtr> events;              // for the frame callback
    std::vector<QRect> changedBlocks;          // in picture pixels; tinted while the search flag is on
};

// The analysis step of a filter object: the detectors, or the block comparer of a motion search.
// Its calls never overlap, but they come from several threads. It must not call the filter object.
class PictureAnalyzer {
public:
    virtual ~PictureAnalyzer() = default;

    // A picture is analysed once more stream time than this has passed. Nothing: every picture is.
    virtual std::optional<std::chrono::milliseconds> Interval() const = 0;

    // Comes before the first picture, and again when settings or size have changed. The areas and
    // lines are in picture pixels.
    virtual void Configure(const DetectionMap& settings, QSize pictureSize) = 0;
    // The picture is upright and planar; plane 0 is its luma.
    virtual AnalysisResult Analyse(const Picture& picture, FileTime time) = 0;

    // The stream time jumped back: times remembered so far mean nothing any more.
    virtual void ResetTimes() {}
    virtual void ResetDetector(DetectType) {}
    // The operator acknowledged the alarm: detectors that are in alarm start over.
    virtual void ResetAlarms() {}
};

}  // namespace kelvo
