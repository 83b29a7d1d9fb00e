#include "tools/skinmaker/Face.h"

#include <QPainter>
#include <QSvgRenderer>

#include "core/platform/Files.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

using namespace colours;

struct Look {
    QColor fill, line, symbol;
};

struct Style {
    QColor ground;      // what the edges are blended with
    QList<Look> looks;  // normal, pressed, mouse over, disabled
    bool leavesRoomForLabel = false;
    qreal inset = 0;  // a picture that its button shows cut by this much at each edge
};

Look Solid(const QColor& fill, const QColor& symbol = Qt::white) {
    return {fill, fill, symbol};
}

const Style& FindStyle(const QString& name) {
    static const Look dark = Solid(kDarkControl, kDarkText), darkOver = Solid(kDarkLine);
    static const Look darkOff = Solid(kDarkWindow.lighter(120), kDarkLine.lighter(125));
    static const Look lightOff{kLightWindow.darker(102), kLightLine, kLightLine.darker(115)};
    static const QColor chosen(0x15, 0x28, 0x47);
    static const std::map<QString, Style> styles = {
        {"dark", {kDarkWindow, {dark, Solid(kAccent), darkOver, darkOff}}},
        {"split", {kDarkWindow, {dark, {chosen, kAccent, Qt::white}, darkOver, darkOff}, true}},
        {"record",
         {kDarkWindow,
          {Solid(kDarkControl, kRecording), Solid(kRecording), Solid(kDarkLine, kRecording), darkOff}}},
        {"light",
         {kLightWindow,
          {{Qt::white, kLightLine, kLightText}, Solid(kAccent), {Qt::white, kAccent, kAccent}, lightOff}}},
        {"primary",
         {kLightWindow, {Solid(kAccent), Solid(kAccent.darker(125)), Solid(kAccent.lighter(112)), lightOff}}},
        {"mark", {kDarkWindow, {Solid(kDarkWindow, kDarkLine.lighter(190))}}},
        // One picture for a button that draws its own states, and shows 3 pixels less at each edge.
        {"picture", {kDarkWindow, {dark}, false, 3}},
        {"picture_primary", {kDarkWindow, {Solid(kAccent)}, false, 3}},
        {"unlit", {Qt::black, {Solid(kDarkWindow, kDarkLine.lighter(140))}}},
        {"red", {Qt::black, {Solid(kRecording)}}},
        {"yellow", {Qt::black, {Solid(QColor(0xF5, 0xC5, 0x18), Qt::black)}}},
        {"blue", {Qt::black, {Solid(kAccent)}}},
    };
    const auto found = styles.find(name);
    if (found == styles.end())
        throw std::runtime_error("Unknown style " + name.toStdString());
    return found->second;
}

void DrawIcon(QPainter& painter, const QString& path, const QRectF& area, const QColor& colour) {
    QSvgRenderer icon(
        ReadFile(path).value_or(QByteArray()).replace("currentColor", colour.name().toLatin1()));
    if (!icon.isValid())
        throw std::runtime_error("Cannot read " + path.toStdString());
    icon.render(&painter, area);
}

void DrawText(QPainter& painter, const QString& text, const QRectF& area, const QColor& colour) {
    QFont font("Inter");
    font.setPixelSize(std::clamp(int(area.height() * .4), 11, 15));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignCenter, text);
}

// Neighbouring buttons touch or overlap a little, so each keeps a margin of its own.
void DrawState(QPainter& painter, const Face& face, const Style& style, const Look& look,
               const QString& iconFolder) {
    const int side = std::min(face.size.width(), face.size.height()) - int(2 * style.inset);
    const qreal margin = style.inset + (side >= 80 ? 4.5 : side >= 44 ? 2.5 : side > 20 ? 1.5 : .5);
    const qreal radius = std::clamp(side / 7., 4., 12.);
    const QRectF body = QRectF(QPointF(), face.size).adjusted(margin, margin, -margin, -margin);
    painter.setPen(look.line);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(body, radius, radius);

    if (face.symbol.startsWith('\''))
        return DrawText(painter, face.symbol.mid(1).chopped(1), body, look.symbol);
    const int iconSide = side >= 80 ? 36 : side >= 44 ? 24 : side >= 28 ? 20 : side > 20 ? 16 : 13;
    QRectF iconArea(0, 0, iconSide, iconSide);
    iconArea.moveCenter(body.center());
    if (style.leavesRoomForLabel)
        iconArea = QRectF(7, 6, 20, 20);
    DrawIcon(painter, iconFolder + '/' + face.symbol + ".svg", iconArea, look.symbol);
}

// The sheet has no alpha channel: soft edges take the ground's colour, empty pixels the key colour.
QImage Flatten(const QImage& drawing, const QColor& ground) {
    QImage flat(drawing.size(), QImage::Format_RGB32);
    flat.fill(ground);
    QPainter(&flat).drawImage(0, 0, drawing);
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            if (qAlpha(drawing.pixel(x, y)) < 16)
                flat.setPixelColor(x, y, kLightWindow);
        }
    }
    return flat;
}

}  // namespace

QImage DrawStrip(const Face& face, const QString& iconFolder) {
    const Style& style = FindStyle(face.style);
    QImage strip(face.size.width() * style.looks.size(), face.size.height(),
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Look& look : style.looks) {
        DrawState(painter, face, style, look, iconFolder);
        painter.translate(face.size.width(), 0);
    }
    painter.end();
    return Flatten(strip, style.ground);
}

}  // namespace kelvo
