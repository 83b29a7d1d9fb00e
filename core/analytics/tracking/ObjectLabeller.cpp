#include "core/analytics/tracking/ObjectLabeller.h"

#include <opencv2/imgproc.hpp>

namespace kelvo {
namespace {

enum MaskValue : uint8_t { kClear = 0, kSet = 1, kLabelled = 2 };

}  // namespace

std::span<const ObjectInfo> ObjectLabeller::LabelObjects(cv::Mat1b& mask, int minPixels) {
    objects_.clear();
    region_.reserve(mask.total());
    // With a clear border every set pixel has all eight neighbours.
    cv::rectangle(mask, cv::Rect({}, mask.size()), kClear);
    for (int y = 0; y < mask.rows; ++y) {
        for (int x = 0; x < mask.cols; ++x) {
            if (mask(y, x) != kSet)
                continue;
            Flood(mask, {x, y});
            if (std::ssize(region_) > minPixels) {
                objects_.push_back(DescribeRegion());
            } else {
                for (const QPoint pixel : region_)
                    mask(pixel.y(), pixel.x()) = kClear;
            }
        }
    }
    return objects_;
}

void ObjectLabeller::Flood(cv::Mat1b& mask, QPoint seed) {
    region_.assign(1, seed);
    mask(seed.y(), seed.x()) = kLabelled;
    for (size_t next = 0; next < region_.size(); ++next) {
        const QPoint pixel = region_[next];
        for (int y = pixel.y() - 1; y <= pixel.y() + 1; ++y) {
            for (int x = pixel.x() - 1; x <= pixel.x() + 1; ++x) {
                if (mask(y, x) == kSet) {
                    mask(y, x) = kLabelled;
                    region_.emplace_back(x, y);
                }
            }
        }
    }
}

ObjectInfo ObjectLabeller::DescribeRegion() const {
    QRect box;
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (const QPoint pixel : region_) {
        box |= QRect(pixel, pixel);
        sumX += pixel.x();
        sumY += pixel.y();
    }
    return {box, QPoint(int(sumX / std::ssize(region_)), int(sumY / std::ssize(region_)))};
}

}  // namespace kelvo
