#include "ui/viewer/OutlinedText.h"

#include <QPainter>

namespace kelvo {

const QImage& OutlinedText::Image(const Content& content) {
    if (content == content_)
        return image_;
    content_ = content;
    const QFontMetrics metrics(content.font);
    const QString text = metrics.elidedText(content.text, Qt::ElideRight, content.maxWidth);
    image_ = QImage(QSize(metrics.horizontalAdvance(text) + 2, metrics.height() + 2) * content.pixelRatio,
                    QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(content.pixelRatio);
    image_.fill(Qt::transparent);

    QPainter painter(&image_);
    painter.setFont(content.font);
    const QPoint origin(1, 1 + metrics.ascent());
    painter.setPen(content.rim);
    for (const int dx : {-1, 0, 1}) {
        for (const int dy : {-1, 0, 1})
            painter.drawText(origin + QPoint(dx, dy), text);
    }
    painter.setPen(content.colour);
    painter.drawText(origin, text);
    return image_;
}

QFont FittedFont(QFont font, const QString& text, int width) {
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed > std::max(width, 0))
        font.setPixelSize(std::max(QFontInfo(font).pixelSize() * width / needed, 1));
    return font;
}

}  // namespace kelvo
