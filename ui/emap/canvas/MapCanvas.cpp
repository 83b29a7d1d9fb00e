#include "ui/emap/canvas/MapCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/emap/canvas/IconPictures.h"

namespace kelvo {

MapCanvas::MapCanvas(QString programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(programFolder)) {
    setObjectName("MapViewerPanel");
    setFixedSize(kMapFrame);
    flashTimer_.setInterval(kFlashBeat);
    connect(&flashTimer_, &QTimer::timeout, this, [this] { SetBeat(beat_ + 1); });
}

void MapCanvas::SetPicture(const QImage& picture) {
    // Twice the area's size is the most that the painter shrinks without losing thin lines.
    const QSize size = picture.size().boundedTo(kMapFrame * 2);
    picture_ = picture;
    reduced_ = size == picture.size() ? picture
                                      : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SetView(HasPicture() ? MapView(picture.size()) : MapView());
    emit PictureChanged();
}

void MapCanvas::SetView(const MapView& view) {
    view_ = view;
    PlaceIcons();
    update();
    emit ViewChanged();
}

void MapCanvas::SetIcons(const MapTree& tree, MapId map) {
    for (Map_Tool_Design* icon : std::exchange(icons_, {})) {
        icon->hide();
        icon->deleteLater();  // its own event may have led here
    }
    for (const PlacedIcon& icon : tree[map].icons)
        icons_.push_back(new Map_Tool_Design(tree, icon, IconPicture(icon.kind, programFolder_), this));
    PlaceIcons();
    emit IconsChanged();
}

void MapCanvas::PlaceIcons() {
    for (Map_Tool_Design* icon : icons_) {
        const std::optional<QPoint> point = view_.ToDisplay(icon->Icon().position);
        icon->move(point.value_or(icon->pos()));
        icon->setVisible(point && HasPicture());
    }
}

void MapCanvas::SetFlashes(const std::function<IconFlash(const PlacedIcon&)>& flashOf) {
    bool anyFlashes = false;
    for (Map_Tool_Design* icon : icons_) {
        icon->SetFlash(flashOf(icon->Icon()));
        anyFlashes |= icon->Flash() != IconFlash();
    }
    if (!anyFlashes) {
        flashTimer_.stop();
        SetBeat(0);
    } else if (!flashTimer_.isActive()) {
        flashTimer_.start();
    }
}

void MapCanvas::SetBeat(int beat) {
    beat_ = beat;
    for (Map_Tool_Design* icon : icons_)
        icon->SetBeat(beat);
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const bool isActualSize = view_.Mode() == FitMode::ActualSize;
    const QImage& source = isActualSize ? picture_ : reduced_;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !isActualSize);
    painter.drawImage(view_.ImageRect(), source, view_.ShownPart(source.size()));
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    panStart_ = event->pos();
    centreAtPanStart_ = view_.Centre();
    if (HasPicture())
        setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    MapView view = view_;
    view.ZoomAt(centreAtPanStart_ - (event->pos() - panStart_) * view.Zoom() / MapView::kWhole, view.Zoom());
    SetView(view);
}

}  // namespace kelvo
