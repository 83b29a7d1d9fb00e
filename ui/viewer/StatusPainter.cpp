#include "ui/viewer/StatusPainter.h"

#include <QRegularExpression>

namespace kelvo {
namespace {

constexpr int kTextMargin = 5;

QFont BoldFont(int pixelSize) {
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(pixelSize, 1));
    return font;
}

void PaintEventText(QPainter& painter, QRect area, const QString& text) {
    constexpr int kLinesPerPane = 8;
    constexpr int kBelowCaption = 20;
    painter.setFont(
        FittedFont(BoldFont(area.height() / kLinesPerPane), text, area.width() - 2 * kTextMargin));
    painter.setPen(Qt::red);
    painter.drawText(area.translated(0, kBelowCaption), Qt::AlignHCenter | Qt::AlignTop, text);
}

QImage PlainLamps(Lamps lamps) {
    constexpr QSize kSize(51, 17);
    constexpr double kRadius = 4.5;
    constexpr double kPitch = 15;
    const std::pair<bool, QColor> row[] = {
        {lamps.recording, {235, 50, 50}}, {lamps.motion, {255, 215, 0}}, {lamps.alarm, {50, 120, 255}}};

    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 130));
    painter.drawRoundedRect(image.rect(), kSize.height() / 2.0, kSize.height() / 2.0);
    QPointF centre = QRectF(image.rect()).center() - QPointF(kPitch, 0);
    for (const auto& [lit, colour] : row) {
        painter.setBrush(lit ? colour : QColor(255, 255, 255, 60));
        painter.drawEllipse(centre, kRadius, kRadius);
        centre.rx() += kPitch;
    }
    return image;
}

const StatusPictures& PlainStatusPictures() {
    static const StatusPictures pictures = [] {
        StatusPictures all;
        for (size_t index = 0; index < all.size(); ++index)
            all[index] = PlainLamps(Lamps::FromIndex(index));
        return all;
    }();
    return pictures;
}

}  // namespace

void StatusPainter::Paint(QPainter& painter, QRect area, const OSDParam& overlay, Lamps lamps,
                          const ViewerOptions& options) {
    if (overlay.text && !overlay.text->isEmpty())
        PaintEventText(painter, area, *overlay.text);
    if (overlay.counterText && !overlay.counterText->isEmpty())
        PaintCounters(painter, area, *overlay.counterText);

    const QImage& icon =
        (options.statusPictures ? *options.statusPictures : PlainStatusPictures())[lamps.Index()];
    painter.drawImage(InCorner(icon.deviceIndependentSize().toSize(), area, options.corners.status), icon);
}

void StatusPainter::PaintCounters(QPainter& painter, QRect area, const QString& counterText) {
    constexpr int kRise = 38;
    constexpr int kPixelSize = 15;
    static const QRegularExpression pattern(R"(^(I:-?\d+) *(O:-?\d+))");
    const QRegularExpressionMatch counts = pattern.match(counterText);
    if (!counts.hasMatch())
        return;

    QPointF at(area.x() + kTextMargin, area.y() + area.height() - kRise);
    const auto paint = [&](OutlinedText& label, const QString& text, QColor colour) {
        const QImage& image = label.Image({.text = text,
                                           .font = BoldFont(kPixelSize),
                                           .colour = colour,
                                           .rim = Qt::white,
                                           .pixelRatio = painter.device()->devicePixelRatio()});
        painter.drawImage(at, image);
        at.rx() += image.deviceIndependentSize().width() + kTextMargin;
    };
    paint(inCount_, counts.captured(1), Qt::darkGreen);
    paint(outCount_, counts.captured(2), Qt::blue);
}

}  // namespace kelvo
