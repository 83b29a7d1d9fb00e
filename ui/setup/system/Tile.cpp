#include "ui/setup/system/Tile.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kPadding = 4;
constexpr qreal kRadius = 4;

}  // namespace

Tile::Tile(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::OpenHandCursor);
}

void Tile::Set(int value, const QString& text) {
    value_ = value;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize Tile::sizeHint() const {
    return fontMetrics().size(0, text_) + QSize(2 * kPadding, 2 * kPadding);
}

void Tile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(isHighlighted_ ? palette().highlight().color() : colours::kLightLine);
    painter.setBrush(isHighlighted_ ? palette().highlight() : palette().base());
    painter.drawRoundedRect(QRectF(rect()).adjusted(.5, .5, -.5, -.5), kRadius, kRadius);

    QFont fitting = font();
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    if (const int room = width() - kPadding; textWidth > room && room > 0)
        fitting.setPixelSize(std::max(QFontInfo(fitting).pixelSize() * room / textWidth, 1));
    painter.setFont(fitting);
    painter.setPen(palette().color(isHighlighted_ ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void Tile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ClosedHandCursor);
    Highlight(true);
}

void Tile::mouseMoveEvent(QMouseEvent* event) {
    if (isHighlighted_)
        AimAt(TileUnder(*event));
}

void Tile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isHighlighted_)
        return;
    setCursor(Qt::OpenHandCursor);
    Highlight(false);
    AimAt(nullptr);
    if (Tile* target = TileUnder(*event))
        emit Dropped(target);
}

Tile* Tile::TileUnder(const QMouseEvent& event) const {
    auto* tile = qobject_cast<Tile*>(window()->childAt(mapTo(window(), event.pos())));
    return tile && tile != this && tile->isEnabled() ? tile : nullptr;
}

void Tile::Highlight(bool on) {
    isHighlighted_ = on;
    update();
}

void Tile::AimAt(Tile* target) {
    if (target_)
        target_->Highlight(false);
    target_ = target;
    if (target_)
        target_->Highlight(true);
}

}  // namespace kelvo
