#include "ui/skin/Skin.h"

#include <QCoreApplication>
#include <QPainter>

#include "ui/skin/FormSkin.h"
#include "ui/skin/SkinColours.h"

namespace kelvo {
namespace {

constexpr const char* kDressedProperty = "dressedBySkin";
constexpr QSize kStatusIconSize{51, 17};

// The map designer's drag sources, each with its pictures in order of preference.
const std::pair<const char*, QStringList> kMapPalette[] = {
    {"CameraLeftImage", {"Camera.bmp", "Camera_Use.bmp"}},
    {"SensorImage", {"Sensor.bmp", "Sensor_Use.bmp"}},
    {"MapIcon", {"Map_ICO.bmp"}},
};

}  // namespace

Skin::Skin(const QString& programFolder, QSize screen, int mainGroupIndent)
    : source_(programFolder),
      screen_(source_.Options().WindowsControl ? kDesignSize : screen.expandedTo(kDesignSize)),
      mainGroupIndent_(mainGroupIndent),
      splitLabels_(source_.Picture("SplitButtonSource.bmp")) {}

void Skin::Dress(QWidget& window) {
    if (window.property(kDressedProperty).toBool())
        return;
    window.setProperty(kDressedProperty, true);
    ApplySkinColours(source_, window);
    ApplyDateTimeFonts(source_, window);
    FormSkin(source_, splitLabels_, window, screen_).ApplyFormSkin(mainGroupIndent_);
    DressMapPalette(window);
}

void Skin::ApplySkinToAllForms() {
    QCoreApplication::instance()->installEventFilter(this);
}

// Qt's own windows, such as menus and file dialogs, are left alone.
bool Skin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto& widget = static_cast<QWidget&>(*watched);
        const bool isOurs = QByteArrayView(widget.metaObject()->className()).startsWith("kelvo::");
        if (widget.isWindow() && isOurs && !widget.objectName().isEmpty())
            Dress(widget);
    }
    return false;
}

QSize Skin::LiveAreaSize() const {
    enum { kLeft, kTop, kWidth, kHeight };
    const QList<int> shape = source_.Numbers("Shape", "LiveShape", QList{7, 18, 874, 620});
    return QSize(shape[kWidth], shape[kHeight]) + screen_ - kDesignSize;
}

void Skin::SetSplitLayouts(const SplitLayoutList& layouts) {
    for (const SplitLayoutEntry& layout : layouts)
        splitLabels_.SetSplitButtonFace(layout.Kind, layout.Name());
}

QImage Skin::ChannelStatusIcon(bool recording, bool motion, bool alarm) const {
    QImage icon(kStatusIconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    const std::pair<QString, bool> lamps[] = {{"Rec", recording}, {"Motion", motion}, {"Alarm", alarm}};
    for (const auto& [lamp, isLit] : lamps) {
        const QList<int> slot = source_.Numbers("ChannelStatus", lamp, 6);
        const QList<int> state = isLit ? slot : source_.Numbers("ChannelStatus", "Non" + lamp, 6);
        if (slot.isEmpty() || state.isEmpty())
            continue;
        const auto area = [](const QList<int>& entry) {
            return QRect(QPoint(entry[0], entry[1]), QPoint(entry[2] - 1, entry[3] - 1));
        };
        if (const QRect cut = area(state) & source_.ButtonSheet().rect(); !cut.isEmpty())
            painter.drawPixmap(QRect(QPoint(slot[4], slot[5]), area(slot).size()),
                               WithoutKeyColour(source_.ButtonSheet().copy(cut)));
    }
    painter.end();
    return icon;
}

void Skin::DressMapPalette(QWidget& window) const {
    for (const auto& [control, names] : kMapPalette) {
        auto* image = window.findChild<TImage*>(control);
        for (qsizetype i = 0; image && i < names.size(); ++i) {
            if (const QImage picture = source_.Picture(names[i]); !picture.isNull()) {
                image->SetPicture(WithoutKeyColour(picture));
                break;
            }
        }
    }
}

}  // namespace kelvo
