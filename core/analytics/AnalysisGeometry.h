#pragma once

#include <QRect>
#include <optional>

#include "core/config/Detection.h"

namespace kelvo {

// The size at which detectors work: the picture's, halved until it is at most 400 wide.
QSize AnalysisSize(QSize picture);

// The direction of a step in turns, clockwise from "up": 0.25 is right, 0.5 down, 0.75 left.
double Direction(double dx, double dy);

// Converts between the pixels of a camera's picture, those of its analysis picture, and cells.
class AnalysisGeometry {
public:
    static constexpr int kCellSide = 4;  // in analysis pixels
    static constexpr int kCellArea = kCellSide * kCellSide;

    explicit AnalysisGeometry(QSize picture);

    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    int PixelCount() const { return Width() * Height(); }
    int Columns() const { return Width() / kCellSide; }
    int Rows() const { return Height() / kCellSide; }
    // Picture pixels to one analysis pixel.
    int Scale() const { return scale_; }

    // The cells of the grid that an area in picture pixels touches; empty for an empty area.
    QRect CellsOf(const AreaRect& area) const;
    // In analysis pixels. Nothing for an empty filter.
    std::optional<int> PixelsOfSizeFilter(const AreaRect& filter) const;
    // An area in pixels of the reference grid, as a number of analysis pixels.
    int PixelsOfReferenceArea(int64_t area) const;

    // From analysis pixels to picture pixels.
    AreaRect ToPicture(const QRect& box) const;

private:
    QSize size_;
    int scale_;
};

}  // namespace kelvo
