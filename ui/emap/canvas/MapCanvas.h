#pragma once

#include <QTimer>

#include "ui/emap/canvas/MapView.h"
#include "ui/emap/canvas/Map_Tool_Design.h"

namespace kelvo {

// The map area: a picture that the mouse pans, with icons that follow it. Without a picture it is empty.
class MapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit MapCanvas(QString programFolder, QWidget* parent = nullptr);

    // Shows it whole. It may be null.
    void SetPicture(const QImage& picture);
    bool HasPicture() const { return !picture_.isNull(); }
    // No larger than is needed to draw the whole of it.
    const QImage& ReducedPicture() const { return reduced_; }

    const MapView& View() const { return view_; }
    void SetView(const MapView& view);

    void SetIcons(const MapTree& tree, MapId map);
    // In the order of the map's list.
    const std::vector<Map_Tool_Design*>& Icons() const { return icons_; }
    // Puts each icon where the view says.
    void PlaceIcons();
    void SetFlashes(const std::function<IconFlash(const PlacedIcon&)>& flashOf);

signals:
    void PictureChanged();
    void ViewChanged();
    // The widgets of the icons are new ones.
    void IconsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override { unsetCursor(); }

private:
    void SetBeat(int beat);

    const QString programFolder_;
    QImage picture_;
    QImage reduced_;
    MapView view_;
    std::vector<Map_Tool_Design*> icons_;
    QPoint panStart_;
    QPoint centreAtPanStart_;
    QTimer flashTimer_;
    int beat_ = 0;
};

}  // namespace kelvo
