#include "core/video/display/Enhancement.h"

#include <cstdlib>
#include <opencv2/imgproc.hpp>

namespace kelvo {
namespace {

constexpr int kLevels = 256;

void AdjustLevels(cv::Mat& image, int brightness, int contrast) {
    const double cut = std::abs(contrast);
    const double slope = contrast > 0 ? 255 / (255 - 2 * cut) : (256 - 2 * cut) / 255;
    const double offset = contrast > 0 ? (brightness - cut) * slope : brightness * slope + cut;
    cv::Mat_<uchar> table(1, kLevels);
    for (int level = 0; level < kLevels; ++level)
        table(level) = cv::saturate_cast<uchar>(level * slope + offset);
    cv::LUT(image, table, image);
}

void AdjustColour(cv::Mat& image, int hue, int saturation) {
    cv::Mat_<cv::Vec3b> table(1, kLevels);
    for (int level = 0; level < kLevels; ++level) {
        table(level) = {static_cast<uchar>(level + hue - Enhancement::kNeutralHue),
                        cv::saturate_cast<uchar>(level * saturation / Enhancement::kNeutralSaturation),
                        static_cast<uchar>(level)};
    }
    // The full-range conversion spreads the colour wheel over a byte, so that hue wraps with it.
    cv::Mat hsv;
    cv::cvtColor(image, hsv, cv::COLOR_RGB2HSV_FULL);
    cv::LUT(hsv, table, hsv);
    cv::cvtColor(hsv, image, cv::COLOR_HSV2RGB_FULL);
}

void Smooth(cv::Mat& image, int radius) {
    cv::GaussianBlur(image, image, {2 * radius + 1, 2 * radius + 1}, 0);
}

void Sharpen(cv::Mat& image, int sharpness) {
    const float centre = 5 + 0.02f * static_cast<float>(sharpness);
    cv::filter2D(image, image, -1, cv::Matx33f(0, -1, 0, -1, centre, -1, 0, -1, 0));
}

void RemoveColour(cv::Mat& image) {
    for (int y = 0; y < image.rows; ++y) {
        for (cv::Vec3b& pixel : std::span(image.ptr<cv::Vec3b>(y), static_cast<size_t>(image.cols)))
            pixel = cv::Vec3b::all(static_cast<uchar>((pixel[0] + pixel[1] + pixel[2]) / 3));
    }
}

}  // namespace

void EnhancePicture(Picture& picture, const Enhancement& enhancement) {
    const Plane plane = picture.PlaneAt(0);
    cv::Mat image(plane.height, picture.Size().width(), CV_8UC3, plane.data,
                  static_cast<size_t>(plane.stride));
    const bool recolours = enhancement.hue != Enhancement::kNeutralHue ||
                           enhancement.saturation != Enhancement::kNeutralSaturation;

    if (enhancement.brightness != 0 || enhancement.contrast != 0)
        AdjustLevels(image, enhancement.brightness, enhancement.contrast);
    if (recolours && !enhancement.grey)
        AdjustColour(image, enhancement.hue, enhancement.saturation);
    if (enhancement.smooth > 0)
        Smooth(image, enhancement.smooth);
    if (enhancement.sharpness != 0)
        Sharpen(image, enhancement.sharpness);
    if (enhancement.grey)
        RemoveColour(image);
    if (enhancement.negative)
        cv::bitwise_not(image, image);
}

}  // namespace kelvo
