#pragma once

#include <QRect>
#include <optional>

#include "core/config/map/MapTree.h"

namespace kelvo {

enum class FitMode { Window, ActualSize, Height, Width };

// Which part of a map's picture shows where in the map area, and in the overview of a fifth of its size.
class MapView {
public:
    static constexpr int kWhole = 100;
    static constexpr int kOverviewScale = 5;

    // Whole, in the mode that keeps the picture's shape.
    explicit MapView(QSize picture = kMapFrame);

    FitMode Mode() const { return mode_; }
    bool Offers(FitMode mode) const;
    // Shows the whole picture; at actual size, its top-left corner.
    void FitPicture(FitMode mode);

    // The shown part, in per cent of the picture's width and height.
    int Zoom() const { return zoom_; }
    int Magnification() const;
    // Of the shown part: in the picture's own pixels at actual size, else in those of ImageRect.
    QPoint Centre() const { return centre_; }
    // The part is shifted to lie within the picture.
    void ZoomAt(QPoint centre, int zoom);
    void CentreOnOverview(QPoint point);

    QRect ImageRect() const;
    QRect OverviewRect() const;
    // The shown part, in a copy of the picture that has this size.
    QRectF ShownPart(QSize size) const;

    // Between an icon's stored place and the map area. Nothing for a place that is out of sight.
    std::optional<QPoint> ToDisplay(QPoint place) const;
    QPoint DropPointToMap(QPoint point) const;

private:
    FitMode ChooseFitMode() const;
    // In the units of Centre.
    QSize Extent() const;
    QRect Window() const;

    QSize picture_;
    FitMode mode_ = FitMode::Window;
    int zoom_ = kWhole;
    QPoint centre_;
};

}  // namespace kelvo
