#include "core/analytics/detectors/EdgeFinder.h"

#include <opencv2/imgproc.hpp>

namespace kelvo {

const cv::Mat1b& EdgeFinder::Find(const cv::Mat3b& picture) {
    cv::cvtColor(picture, gray_, cv::COLOR_RGB2GRAY);
    cv::spatialGradient(gray_, dx_, dy_, 3, cv::BORDER_REPLICATE);
    edges_.create(picture.size());
    for (int y = 0; y < edges_.rows; ++y) {
        const int16_t* dx = dx_[y];
        const int16_t* dy = dy_[y];
        uint8_t* edges = edges_[y];
        for (int x = 0; x < picture.cols; ++x)
            edges[x] = std::abs(dx[x]) + std::abs(dy[x]) > kThreshold && IsRidge(x, y);
    }
    return edges_;
}

bool EdgeFinder::IsRidge(int x, int y) const {
    constexpr double kTanOf22Degrees30 = 0.41421356;
    const int dx = dx_(y, x);
    const int dy = dy_(y, x);
    const int strength = Strength(x, y);
    if (std::abs(dy) < std::abs(dx) * kTanOf22Degrees30)
        return strength > Strength(x - 1, y) && strength >= Strength(x + 1, y);
    if (std::abs(dx) < std::abs(dy) * kTanOf22Degrees30)
        return strength > Strength(x, y - 1) && strength >= Strength(x, y + 1);
    const int side = (dx < 0) == (dy < 0) ? 1 : -1;
    return strength > Strength(x - side, y - 1) && strength > Strength(x + side, y + 1);
}

int EdgeFinder::Strength(int x, int y) const {
    const bool inside = x >= 0 && y >= 0 && x < gray_.cols && y < gray_.rows;
    return inside ? std::abs(dx_(y, x)) + std::abs(dy_(y, x)) : 0;
}

}  // namespace kelvo
