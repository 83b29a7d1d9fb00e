#pragma once

#include <QRect>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

namespace kelvo {

// In analysis pixels.
struct ObjectInfo {
    QRect box;
    QPoint centre;  // the mean of its pixels
};

// Finds the objects of a mask: pixels that hang together, if only by their corners. It keeps its
// buffers from one picture to the next.
class ObjectLabeller {
public:
    // The objects of more than `minPixels` in reading order, valid until the next call. The border
    // and everything smaller is wiped off the mask; the rest stays other than 0.
    std::span<const ObjectInfo> LabelObjects(cv::Mat1b& mask, int minPixels);

private:
    void Flood(cv::Mat1b& mask, QPoint seed);
    ObjectInfo DescribeRegion() const;

    std::vector<QPoint> region_;
    std::vector<ObjectInfo> objects_;
};

}  // namespace kelvo
