#include "tools/skinmaker/Sheet.h"

#include <QPainter>

#include "ui/widgets/Theme.h"

namespace kelvo {

QRect Sheet::Add(const Face& face, std::optional<QPoint> pin) {
    for (const Sprite& sprite : sprites_) {
        if (sprite.face == face && (!pin || pin == sprite.area.topLeft()))
            return sprite.area;
    }
    const QImage strip = DrawStrip(face, iconFolder_);
    const QRect area(pin ? *pin : NextFreePlace(strip.size()), strip.size());
    for (const Sprite& sprite : sprites_) {
        if (sprite.area.intersects(area))
            throw std::runtime_error((face.symbol + " would cover " + sprite.face.symbol).toStdString());
    }
    sprites_ << Sprite{face, area, strip};
    return area;
}

QPoint Sheet::NextFreePlace(QSize size) {
    if (cursor_.x() + size.width() > kPinnedArea.width())
        cursor_ = {0, bottom_};
    bottom_ = std::max(bottom_, cursor_.y() + size.height());
    return std::exchange(cursor_, cursor_ + QPoint(size.width(), 0));
}

QImage Sheet::Draw() const {
    QImage sheet(kPinnedArea.width(), bottom_, QImage::Format_RGB32);
    sheet.fill(colours::kLightWindow);
    QPainter painter(&sheet);
    for (const Sprite& sprite : sprites_)
        painter.drawImage(sprite.area.topLeft(), sprite.strip);
    painter.end();
    return sheet;
}

}  // namespace kelvo
