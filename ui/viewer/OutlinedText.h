#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

namespace kelvo {

// A line of text with a rim, which makes it readable on any picture. It is drawn once and then
// copied for as long as nothing about it changes.
class OutlinedText {
public:
    struct Content {
        QString text;
        QFont font;
        QColor colour;
        QColor rim = QColor(0, 0, 0, 110);
        int maxWidth = 8192;  // a longer text is cut short
        qreal pixelRatio = 1;

        bool operator==(const Content&) const = default;
    };

    const QImage& Image(const Content& content);

private:
    Content content_;
    QImage image_;
};

// `font`, made smaller where `text` would be wider than `width`.
QFont FittedFont(QFont font, const QString& text, int width);

}  // namespace kelvo
