#pragma once

#include <opencv2/core.hpp>

#include "core/analytics/AnalysisGeometry.h"
#include "core/analytics/DetectState.h"

namespace kelvo {

// The base of the detectors. A detector looks at each picture once, and keeps a result for each of
// the kinds that it was made for. Not thread-safe.
class DetectParams {
public:
    static constexpr int kMinSensitivity = 1;
    static constexpr int kMaxSensitivity = 10;

    virtual ~DetectParams() = default;

    // `picture` is RGB at the analysis size. False when there is no verdict, as the detector learns.
    virtual bool Process(const cv::Mat3b& picture, FileTime time) = 0;
    const Receive_Detect_State& GetResult(DetectType kind) const { return results_.at(kind); }

    // Learning starts anew with the next picture.
    void Reset() { relearn_ = true; }

    // Whether the detector can serve these kinds as it is: the kind whose settings it runs on is the
    // same and unchanged. Then Serve takes the others' own settings; the results of kinds that stay
    // go on, and so do their counts.
    bool Keeps(const DetectionMap& kinds) const;
    virtual void Serve(const DetectionMap& kinds);

protected:
    // The colour of a shape that marks where a detection fired.
    static constexpr uint32_t kAlarmColour = 0x0000FF;

    // `kinds` is not empty, and has its areas and lines in the pixels of `pictureSize`.
    DetectParams(const DetectionMap& kinds, QSize pictureSize);

    // True once after construction and after each Reset.
    bool TakeRelearn() { return std::exchange(relearn_, false); }

    const AnalysisGeometry geometry_;
    // Those of the first kind, brought into their ranges.
    const detect_info settings_;
    std::map<DetectType, Receive_Detect_State> results_;

private:
    bool relearn_ = true;
};

}  // namespace kelvo
