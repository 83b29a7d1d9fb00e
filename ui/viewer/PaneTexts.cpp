#include "ui/viewer/PaneTexts.h"

#include "core/foundation/Formats.h"

namespace kelvo {
namespace {

constexpr int kCaptionClearance = 14;
constexpr int kLeastCaptionRoom = 60;

void PaintMessage(QPainter& painter, QRect area, const QString& message) {
    constexpr int kHeightsPerPoint = 9;
    constexpr double kUsableWidth = 0.85;
    QFont font;
    font.setPointSize(std::max(area.height() / kHeightsPerPoint, 1));
    painter.setFont(FittedFont(font, message, int(area.width() * kUsableWidth)));
    painter.setPen(Qt::yellow);
    painter.drawText(area, Qt::AlignCenter, message);
}

bool IsAtTop(Corner corner) {
    return corner == Corner::TopLeft || corner == Corner::TopRight;
}

// Returns the room taken.
QSize PaintInCorner(QPainter& painter, const QImage& image, QRect area, Corner corner) {
    const QRect box = InCorner(image.deviceIndependentSize().toSize(), area, corner);
    painter.drawImage(box.topLeft(), image);
    return box.size();
}

// The caption shares a line with the time, unless that would leave next to nothing of it.
QRect ClearOfTime(QRect area, QSize time, const TextCorners& corners) {
    if (IsAtTop(corners.time) != IsAtTop(corners.caption))
        return area;
    if (area.width() - time.width() - kCaptionClearance < kLeastCaptionRoom)
        return area.adjusted(0, time.height(), 0, -time.height());
    const bool left = corners.caption == Corner::TopLeft || corners.caption == Corner::BottomLeft;
    return left ? area.adjusted(0, 0, -time.width(), 0) : area.adjusted(time.width(), 0, 0, 0);
}

}  // namespace

QString PaneTexts::TimeText(FileTime pictureTime, int dateFormat) const {
    QString text;
    if (pictureTime == FileTime{} || !message.isEmpty())
        return text;
    const bool showBoth = revealed && !showTime && !showDate;
    if (showDate || showBoth)
        text = FormatDateTimeBySetting(pictureTime, dateFormat, TimeDetail::DateOnly);
    if (showTime || showBoth)
        text += ' ' + pictureTime.TimeOfDay().toString(Qt::ISODate);
    return text;
}

void TextPainter::Paint(QPainter& painter, QRect area, const PaneTexts& texts, FileTime pictureTime,
                        const ViewerOptions& options) {
    if (!texts.message.isEmpty())
        PaintMessage(painter, area, texts.message);

    OutlinedText::Content content{.text = texts.TimeText(pictureTime, options.dateFormat),
                                  .font = options.TextFont(),
                                  .colour = options.textColour,
                                  .pixelRatio = painter.device()->devicePixelRatio()};
    if (!content.text.isEmpty()) {
        const QSize time = PaintInCorner(painter, time_.Image(content), area, options.corners.time);
        area = ClearOfTime(area, time, options.corners);
    }
    if (texts.showCaption || texts.revealed) {
        content.text = texts.caption;
        content.maxWidth = area.width() - kCaptionClearance;
        PaintInCorner(painter, caption_.Image(content), area, options.corners.caption);
    }
}

}  // namespace kelvo
