#pragma once

#include <QSlider>

namespace kelvo {

// Shows where a clip stands. A click or a drag puts the knob under the pointer and asks for that place.
class PositionBar : public QSlider {
    Q_OBJECT

public:
    explicit PositionBar(QWidget* parent = nullptr);

    // The knob stays with the pointer while it is held.
    void Follow(int64_t position, int64_t length);

signals:
    void PositionChosen(int64_t position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent*) override {}
};

}  // namespace kelvo
