#include "core/analytics/AnalysisGeometry.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

QSize AnalysisSize(QSize picture) {
    constexpr int kMaxAnalysisWidth = 400;
    while (picture.width() > kMaxAnalysisWidth)
        picture = {picture.width() / 2, picture.height() / 2};
    return picture;
}

double Direction(double dx, double dy) {
    constexpr double kHalfPi = 1.5707963;
    constexpr double kPi = 3.1415926;
    if (dx == 0)
        return dy > 0 ? 0.5 : 0.0;
    if (dy == 0)
        return dx > 0 ? 0.25 : 0.75;
    return (std::atan(dy / dx) + kHalfPi + (dx < 0 ? kPi : 0)) / (2 * kPi);
}

AnalysisGeometry::AnalysisGeometry(QSize picture)
    : size_(AnalysisSize(picture)), scale_(picture.width() / size_.width()) {}

QRect AnalysisGeometry::CellsOf(const AreaRect& area) const {
    if (area.IsEmpty())
        return {};
    const int side = kCellSide * scale_;
    const QRect cells(QPoint(area.Left / side, area.Top / side),
                      QPoint(area.Right / side, area.Bottom / side));
    return cells & QRect(0, 0, Columns(), Rows());
}

std::optional<int> AnalysisGeometry::PixelsOfSizeFilter(const AreaRect& filter) const {
    if (filter.IsEmpty())
        return {};
    const int64_t width = std::min<int64_t>(int64_t(filter.Right) - filter.Left, kReferenceWidth) + 1;
    const int64_t height = std::min<int64_t>(int64_t(filter.Bottom) - filter.Top, kReferenceHeight) + 1;
    return PixelsOfReferenceArea(width * height);
}

int AnalysisGeometry::PixelsOfReferenceArea(int64_t area) const {
    return int(area * PixelCount() / (kReferenceWidth * kReferenceHeight));
}

AreaRect AnalysisGeometry::ToPicture(const QRect& box) const {
    return {box.left() * scale_, box.top() * scale_, box.right() * scale_, box.bottom() * scale_};
}

}  // namespace kelvo
