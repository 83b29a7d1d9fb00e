#include "core/analytics/tracking/ForegroundModel.h"

#include "core/analytics/Outlasts.h"
#include "core/analytics/PixelMask.h"

namespace kelvo {
namespace {

constexpr int kUnitsPerLevel = 200;
constexpr int kWarmUpPictures = 30;
constexpr auto kAbsorptionTime = 15s;
constexpr int kBusyPercent = 80;
constexpr int kBusyPicturesToRestart = 10;

using Background = std::array<uint16_t, 3>;

// Blue is not compared.
bool Differs(const Background& background, const cv::Vec3b& colour, int threshold) {
    return std::abs(background[0] - kUnitsPerLevel * colour[0]) > threshold ||
           std::abs(background[1] - kUnitsPerLevel * colour[1]) > threshold;
}

// Moves the background a 200th of the way to the colour.
void Follow(Background& background, const cv::Vec3b& colour) {
    for (int channel = 0; channel < colour.channels; ++channel)
        background[channel] =
            unsigned(background[channel]) * (kUnitsPerLevel - 1) / kUnitsPerLevel + colour[channel];
}

void Absorb(Background& background, const cv::Vec3b& colour) {
    for (int channel = 0; channel < colour.channels; ++channel)
        background[channel] = kUnitsPerLevel * colour[channel];
}

}  // namespace

ForegroundModel::ForegroundModel(cv::Size size, int sensitivity)
    : threshold_((11 - sensitivity) * 1000), mask_(size, 0), workMask_(size, 0) {
    Restart();
}

void ForegroundModel::Restart() {
    pixels_.assign(mask_.total(), {});
    warmUpLeft_ = kWarmUpPictures;
    busyPictures_ = 0;
}

bool ForegroundModel::Update(const cv::Mat3b& picture, FileTime time) {
    if (warmUpLeft_ > 0) {
        --warmUpLeft_;
        Accumulate(picture);
        return false;
    }
    const bool busy = Classify(picture, time) > std::ssize(pixels_) * kBusyPercent / 100;
    busyPictures_ = busy ? busyPictures_ + 1 : 0;
    if (busyPictures_ == kBusyPicturesToRestart) {
        Restart();
        return false;
    }
    Erode3x3(mask_, workMask_);
    Dilate3x3(workMask_, mask_);
    return true;
}

void ForegroundModel::Accumulate(const cv::Mat3b& picture) {
    for (auto pixel = pixels_.begin(); const cv::Vec3b& colour : picture) {
        for (int channel = 0; channel < colour.channels; ++channel)
            pixel->background[channel] += kUnitsPerLevel * colour[channel] / kWarmUpPictures;
        ++pixel;
    }
}

int ForegroundModel::Classify(const cv::Mat3b& picture, FileTime time) {
    int differing = 0;
    auto pixel = pixels_.begin();
    for (int y = 0; y < picture.rows; ++y) {
        const cv::Vec3b* colours = picture[y];
        uint8_t* mask = mask_[y];
        for (int x = 0; x < picture.cols; ++x, ++pixel) {
            auto& [background, since] = *pixel;
            if (Differs(background, colours[x], threshold_)) {
                ++differing;
                since = since.value_or(time);
                if (Outlasts(time - *since, kAbsorptionTime)) {
                    Absorb(background, colours[x]);
                    since.reset();
                }
            } else {
                Follow(background, colours[x]);
                since.reset();
            }
            mask[x] = since.has_value();
        }
    }
    return differing;
}

}  // namespace kelvo
