#include "ui/widgets/Controls.h"

#include <QPainter>

namespace kelvo {

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    updateGeometry();
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

}  // namespace kelvo
