#pragma once

#include "ui/emap/canvas/MapCanvas.h"

namespace kelvo {

// The whole map in small, with the magnification and a red frame around the shown part, which the mouse
// moves.
class MapOverview : public QWidget {
    Q_OBJECT

public:
    explicit MapOverview(MapCanvas& canvas, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { mouseMoveEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    MapCanvas& canvas_;
    QImage thumbnail_;
};

}  // namespace kelvo
