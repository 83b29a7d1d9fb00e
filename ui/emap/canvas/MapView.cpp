#include "ui/emap/canvas/MapView.h"

namespace kelvo {
namespace {

int Scaled(int value, int to, int from) {
    return int(int64_t(value) * to / from);
}

QPoint Scaled(QPoint point, QSize to, QSize from) {
    return {Scaled(point.x(), to.width(), from.width()), Scaled(point.y(), to.height(), from.height())};
}

QPoint Half(QSize size) {
    return {size.width() / 2, size.height() / 2};
}

QSize NotEmpty(QSize size) {
    return size.expandedTo({1, 1});
}

}  // namespace

MapView::MapView(QSize picture) : picture_(picture) {
    FitPicture(ChooseFitMode());
}

FitMode MapView::ChooseFitMode() const {
    const auto wider =
        int64_t(picture_.width()) * kMapFrame.height() <=> int64_t(picture_.height()) * kMapFrame.width();
    return wider == 0 ? FitMode::Window : wider > 0 ? FitMode::Width : FitMode::Height;
}

bool MapView::Offers(FitMode mode) const {
    if (ChooseFitMode() == FitMode::Window || mode == FitMode::Window)
        return true;
    if (mode == FitMode::ActualSize)
        return picture_.width() >= kMapFrame.width() || picture_.height() >= kMapFrame.height();
    return mode == ChooseFitMode();
}

void MapView::FitPicture(FitMode mode) {
    mode_ = mode;
    ZoomAt({}, kWhole);
}

int MapView::Magnification() const {
    return ImageRect().width() * kWhole / Window().width();
}

void MapView::ZoomAt(QPoint centre, int zoom) {
    zoom_ = mode_ == FitMode::ActualSize ? kWhole : zoom;
    const QSize size = Window().size();
    const QSize room = (Extent() - size).expandedTo({0, 0});
    const QPoint corner = centre - Half(size);
    centre_ = QPoint(std::clamp(corner.x(), 0, room.width()), std::clamp(corner.y(), 0, room.height())) +
              Half(size);
}

void MapView::CentreOnOverview(QPoint point) {
    ZoomAt(Scaled(point - OverviewRect().topLeft(), Extent(), OverviewRect().size()), zoom_);
}

QRect MapView::ImageRect() const {
    const bool keepsShape = mode_ == FitMode::Height || mode_ == FitMode::Width;
    const QSize size = keepsShape ? NotEmpty(picture_.scaled(kMapFrame, Qt::KeepAspectRatio)) : kMapFrame;
    return {Half(kMapFrame - size), size};
}

QRect MapView::OverviewRect() const {
    const QRect image = ImageRect();
    return {image.x() / kOverviewScale, image.y() / kOverviewScale,
            std::max(image.width() / kOverviewScale, 1), std::max(image.height() / kOverviewScale, 1)};
}

QRectF MapView::ShownPart(QSize size) const {
    const QSizeF extent = Extent();
    return QTransform::fromScale(size.width() / extent.width(), size.height() / extent.height())
        .mapRect(QRectF(Window()));
}

std::optional<QPoint> MapView::ToDisplay(QPoint place) const {
    const QPoint inPicture = Scaled(place, Extent(), kMapFrame);
    if (!Window().contains(inPicture))
        return std::nullopt;
    return ImageRect().topLeft() +
           Scaled(inPicture - Window().topLeft(), ImageRect().size(), Window().size());
}

QPoint MapView::DropPointToMap(QPoint point) const {
    const QRectF part = ShownPart(kMapFrame);
    const QRectF image = ImageRect();
    const double x = part.x() + (point.x() - image.x()) * part.width() / image.width();
    const double y = part.y() + (point.y() - image.y()) * part.height() / image.height();
    return {std::clamp(int(x), 0, kMapFrame.width() - 1), std::clamp(int(y), 0, kMapFrame.height() - 1)};
}

QSize MapView::Extent() const {
    return mode_ == FitMode::ActualSize ? picture_ : ImageRect().size();
}

QRect MapView::Window() const {
    const QSize image = ImageRect().size();
    const QSize size = NotEmpty({image.width() * zoom_ / kWhole, image.height() * zoom_ / kWhole});
    return {centre_ - Half(size), size};
}

}  // namespace kelvo
