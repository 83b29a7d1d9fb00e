#include "ui/viewer/PaneFace.h"

#include "ui/viewer/Shapes.h"

namespace kelvo {
namespace {

constexpr QColor kBackground(14, 15, 18);
constexpr int kFrameWidth = 2;

QRectF Scaled(QRect rect, double xFactor, double yFactor) {
    return QTransform::fromScale(xFactor, yFactor).mapRect(QRectF(rect));
}

}  // namespace

QRect PictureArea(const ShownPicture& picture, qreal pixelRatio) {
    return Scaled(picture.placement.destination, 1 / pixelRatio, 1 / pixelRatio).toRect();
}

void PaneFace::Paint(QPainter& painter, QRect area, const PaneState& state, const ViewerOptions& options) {
    const bool showsPicture = !state.picture.image.isNull() && state.texts.message.isEmpty();
    Placement placement = state.picture.placement;
    placement.destination =
        showsPicture ? PictureArea(state.picture, painter.device()->devicePixelRatio()) : QRect();
    for (const QRect& bare : QRegion(area) - placement.destination)
        painter.fillRect(bare, kBackground);
    if (showsPicture) {
        painter.drawImage(placement.destination, state.picture.image);
        PaintOverlays(painter, placement, state, options);
    }
    texts_.Paint(painter, area, state.texts, state.picture.time, options);
    if (state.selected)
        DrawFrame(painter, area, kFrameWidth, Qt::white);
    else if (options.hairline)
        DrawFrame(painter, area, 1, Qt::black);
}

void PaneFace::PaintOverlays(QPainter& painter, const Placement& placement, const PaneState& state,
                             const ViewerOptions& options) {
    const QRect area = placement.destination;
    if (state.highlight)
        return DrawFrame(painter, *state.highlight, 1, Qt::red);
    if (state.zoomFrame) {
        PaintZoomFrame(painter, area, *state.zoomFrame, options);
        if (state.showStatus)
            status_.Paint(painter, area, {}, state.lamps, options);
        return;
    }

    if (state.showStatus)
        status_.Paint(painter, area, state.overlay, state.lamps, options);
    if (state.eventFrame)
        DrawFrame(painter, area, kFrameWidth, *state.eventFrame, kFrameWidth);
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawShapes(painter, state.overlay, placement);
    painter.restore();
}

void PaneFace::PaintZoomFrame(QPainter& painter, QRect area, const ZoomRegion& zoom,
                              const ViewerOptions& options) {
    constexpr int kPointSize = 8;
    if (!zoom.reference.isEmpty()) {
        const QRectF frame = Scaled(zoom.rect, double(area.width()) / zoom.reference.width(),
                                    double(area.height()) / zoom.reference.height());
        DrawFrame(painter, frame.toRect().translated(area.topLeft()), 1, Qt::red);
    }
    QFont font;
    font.setPointSize(kPointSize);
    const QImage& label = percentage_.Image({.text = zoom.Percentage(),
                                             .font = font,
                                             .colour = options.textColour,
                                             .pixelRatio = painter.device()->devicePixelRatio()});
    painter.drawImage(InCorner(label.deviceIndependentSize().toSize(), area, Corner::BottomLeft), label);
}

}  // namespace kelvo
