#pragma once

#include <opencv2/core.hpp>

namespace kelvo {

// Gives what cv::Canny gives for two equal thresholds. Those need no edge following, so this makes
// do with buffers that it keeps, where cv::Canny allocates its own for each picture.
class EdgeFinder {
public:
    static constexpr int kThreshold = 130;

    // A mask of the edges of an RGB picture, valid until the next call.
    const cv::Mat1b& Find(const cv::Mat3b& picture);

private:
    // Whether no neighbour across the edge is stronger.
    bool IsRidge(int x, int y) const;
    int Strength(int x, int y) const;

    cv::Mat1b gray_;
    cv::Mat1s dx_;
    cv::Mat1s dy_;
    cv::Mat1b edges_;
};

}  // namespace kelvo
