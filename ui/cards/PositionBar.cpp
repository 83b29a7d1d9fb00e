#include "ui/cards/PositionBar.h"

#include <QMouseEvent>
#include <QStyle>

namespace kelvo {

PositionBar::PositionBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::NoFocus);
}

void PositionBar::Follow(int64_t position, int64_t length) {
    if (isSliderDown())
        return;
    setMaximum(int(std::clamp<int64_t>(length - 1, 0, INT_MAX)));
    setValue(int(std::clamp<int64_t>(position, 0, maximum())));
}

void PositionBar::mousePressEvent(QMouseEvent* event) {
    setSliderDown(true);
    mouseMoveEvent(event);
}

void PositionBar::mouseMoveEvent(QMouseEvent* event) {
    const int knob = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
    if (isSliderDown())
        setValue(QStyle::sliderValueFromPosition(0, maximum(), event->pos().x() - knob / 2, width() - knob));
}

void PositionBar::mouseReleaseEvent(QMouseEvent*) {
    setSliderDown(false);
    emit PositionChosen(value());
}

}  // namespace kelvo
