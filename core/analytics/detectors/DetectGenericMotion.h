#pragma once

#include "core/analytics/detectors/DetectParams.h"

namespace kelvo {

// Normal Motion: reports the first area in which enough cells differ from the picture before.
class DetectGenericMotion : public DetectParams {
public:
    DetectGenericMotion(const DetectionMap& kinds, QSize pictureSize);

    bool Process(const cv::Mat3b& picture, FileTime time) override;

private:
    void MarkMovingPixels(const cv::Mat3b& picture);
    bool Fires(const QRect& cells) const;

    cv::Mat3b reference_;
    cv::Mat3b change_;
    cv::Mat1b moving_;
};

}  // namespace kelvo
