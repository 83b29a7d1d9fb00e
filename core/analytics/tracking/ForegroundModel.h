#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "core/platform/Time.h"

namespace kelvo {

// Tells what moves from a slowly following background. What stands still for 15 s becomes
// background, and when nearly the whole scene stays changed the model starts over by itself.
class ForegroundModel {
public:
    // `sensitivity` is 1 to 10.
    ForegroundModel(cv::Size size, int sensitivity);

    // The next 30 pictures make the background.
    void Restart();
    // False while there is no background to compare with.
    bool Update(const cv::Mat3b& picture, FileTime time);

    // Of the last picture for which Update was true, without specks and hairlines.
    cv::Mat1b& Mask() { return mask_; }
    const cv::Mat1b& Mask() const { return mask_; }

private:
    struct Pixel {
        std::array<uint16_t, 3> background{};  // in 200ths of a grey level
        std::optional<FileTime> foregroundSince;
    };

    void Accumulate(const cv::Mat3b& picture);
    // Fills the mask, and returns the number of pixels that differ from the background.
    int Classify(const cv::Mat3b& picture, FileTime time);

    const int threshold_;
    std::vector<Pixel> pixels_;
    cv::Mat1b mask_;
    cv::Mat1b workMask_;
    int warmUpLeft_ = 0;
    int busyPictures_ = 0;
};

}  // namespace kelvo
