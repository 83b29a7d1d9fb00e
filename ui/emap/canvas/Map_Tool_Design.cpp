#include "ui/emap/canvas/Map_Tool_Design.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

constexpr int kCaptionHeight = 14;
constexpr int kCaptionTextSize = 10;
constexpr int kCaptionPadding = 4;
constexpr QRect kPanel{0, 13, 31, 31};
constexpr int kBand = 3;
constexpr int kBeatsAPhase = 1s / kFlashBeat;

QString CaptionOf(const MapTree& tree, const PlacedIcon& icon) {
    if (icon.IsLink())
        return tree.Caption(icon.link);
    if (!icon.IsPlaced())
        return "0";
    const QString channel = QString("Ch%1").arg(icon.channel + 1);
    return icon.IsCamera() ? channel : channel + QString(":DI%1").arg(icon.input + 1);
}

void FillFrame(QPainter& painter, QRect outer, int width, const QColor& colour) {
    for (const QRect& side : QRegion(outer) - outer.adjusted(width, width, -width, -width))
        painter.fillRect(side, colour);
}

}  // namespace

Map_Tool_Design::Map_Tool_Design(const MapTree& tree, const PlacedIcon& icon, QPixmap picture,
                                 QWidget* parent)
    : QWidget(parent), icon_(icon), caption_(CaptionOf(tree, icon)), picture_(std::move(picture)) {
    QFont small = font();
    small.setPixelSize(kCaptionTextSize);
    setFont(small);
    const int captionWidth = fontMetrics().horizontalAdvance(caption_) + 2 * kCaptionPadding;
    resize(std::max(captionWidth, kPanel.width()), kPanel.bottom() + 1);
    setMask(QRegion(0, 0, width(), kCaptionHeight) + kPanel);
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption_);
}

void Map_Tool_Design::SetFlash(IconFlash flash) {
    if (std::exchange(flash_, flash) != flash)
        update();
}

void Map_Tool_Design::SetBeat(int beat) {
    beat_ = beat;
    if (flash_ != IconFlash())
        update(kPanel);
}

void Map_Tool_Design::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect tag(0, 0, width(), kCaptionHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours::kDarkControl);
    painter.drawRoundedRect(tag, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    painter.drawPixmap(kPanel.adjusted(kBand, kBand, -kBand, -kBand), picture_);

    if (flash_ == IconFlash() || beat_ / kBeatsAPhase % 2 != 0)
        return;
    FillFrame(painter, kPanel, kBand + 1, flash_.alarm ? Qt::blue : Qt::yellow);
    FillFrame(painter, kPanel, 1, beat_ % 2 == 0 ? Qt::black : Qt::white);
}

void Map_Tool_Design::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit Clicked();
}

void Map_Tool_Design::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

}  // namespace kelvo
