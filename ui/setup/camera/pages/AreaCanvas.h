#pragma once

#include "ui/setup/camera/ChannelPreview.h"

namespace kelvo {

// The preview with up to three areas over it, on which a rectangle can be dragged out.
class AreaCanvas : public ChannelPreview {
    Q_OBJECT

public:
    using Areas = std::array<SwitchedArea, 3>;

    AreaCanvas(CameraEditSession& session, const CameraTools& tools);

    static QColor ColourOf(int area);
    // The chosen area blinks, except during a drag.
    void ShowAreas(const Areas& areas, int chosen);

signals:
    // At every move, on the reference grid.
    void Dragged(const kelvo::AreaRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint ToGrid(QPoint position) const;
    void DragTo(QPoint position);

    Areas areas_;
    int chosen_ = -1;
    bool blinkOn_ = false;
    std::optional<QPoint> dragStart_;
};

}  // namespace kelvo
