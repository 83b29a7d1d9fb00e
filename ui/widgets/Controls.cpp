#include "ui/widgets/Controls.h"

#include <QPainter>

namespace kelvo {

QPixmap WithoutKeyColour(QImage picture) {
    if (picture.isNull())
        return {};
    picture.convertTo(QImage::Format_ARGB32);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    auto* pixels = reinterpret_cast<QRgb*>(picture.bits());
    std::replace(pixels, pixels + picture.width() * picture.height(), key, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(picture);
}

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

QComboBox* NumberList(const QString& objectName, int first, int last) {
    auto* list = new QComboBox;
    list->setObjectName(objectName);
    for (int number = first; number <= last; ++number)
        list->addItem(QString::number(number));
    return list;
}

}  // namespace kelvo
