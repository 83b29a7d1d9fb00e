#include "core/analytics/detectors/DetectGenericMotion.h"

#include "core/analytics/PixelMask.h"

namespace kelvo {
namespace {

// Summed over a pixel's three channels.
constexpr int kStillChange = 30;
// The share of an area's cells that may move without firing, by sensitivity.
constexpr std::array<float, DetectParams::kMaxSensitivity> kQuietShares = {
    0.694f, 0.4012f, 0.2319f, 0.134f, 0.0775f, 0.0448f, 0.0259f, 0.015f, 0.0087f, 0.005f};
// At the highest sensitivity more cells than this fire, however large the area.
constexpr int kQuietCells = 20;

}  // namespace

DetectGenericMotion::DetectGenericMotion(const DetectionMap& kinds, QSize pictureSize)
    : DetectParams(kinds, pictureSize), moving_(geometry_.Height(), geometry_.Width()) {}

bool DetectGenericMotion::Process(const cv::Mat3b& picture, FileTime time) {
    if (TakeRelearn())
        picture.copyTo(reference_);
    MarkMovingPixels(picture);
    picture.copyTo(reference_);

    Receive_Detect_State& result = results_.at(settings_.Type);
    result.Time = time;
    result.Rects.clear();
    const auto area = std::ranges::find_if(
        settings_.Areas, [this](const AreaRect& area) { return Fires(geometry_.CellsOf(area)); });
    result.Detected = area != settings_.Areas.end();
    if (result.Detected)
        result.Rects.push_back({*area, kAlarmColour});
    return true;
}

void DetectGenericMotion::MarkMovingPixels(const cv::Mat3b& picture) {
    cv::absdiff(picture, reference_, change_);
    for (int y = 0; y < change_.rows; ++y) {
        std::transform(change_[y], change_[y] + change_.cols, moving_[y], [](const cv::Vec3b& change) {
            return change[0] + change[1] + change[2] > kStillChange;
        });
    }
}

bool DetectGenericMotion::Fires(const QRect& cells) const {
    if (cells.isEmpty())
        return false;
    int count = 0;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            count += CountInCell(moving_, column, row, geometry_.kCellSide) >= geometry_.kCellArea / 2;
    }
    const float share = float(count) / float(cells.width() * cells.height());
    return share > kQuietShares[settings_.Sensitivity - kMinSensitivity] ||
           (settings_.Sensitivity == kMaxSensitivity && count > kQuietCells);
}

}  // namespace kelvo
