#pragma once

#include <QPixmap>
#include <QWidget>

#include "core/config/map/MapTree.h"

namespace kelvo {

struct IconFlash {
    bool motion = false;
    bool alarm = false;

    bool operator==(const IconFlash&) const = default;
};

// A camera, sensor or link on a map: a caption over a picture. Its position is the caption's corner.
class Map_Tool_Design : public QWidget {
    Q_OBJECT

public:
    Map_Tool_Design(const MapTree& tree, const PlacedIcon& icon, QPixmap picture, QWidget* parent);

    const PlacedIcon& Icon() const { return icon_; }
    const QString& Caption() const { return caption_; }

    void SetFlash(IconFlash flash);
    IconFlash Flash() const { return flash_; }
    // One beat of the timer that all icons share.
    void SetBeat(int beat);

signals:
    void Clicked();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}  // the map beneath is not panned
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const PlacedIcon icon_;
    const QString caption_;
    const QPixmap picture_;
    IconFlash flash_;
    int beat_ = 0;
};

constexpr std::chrono::milliseconds kFlashBeat{50};

}  // namespace kelvo
