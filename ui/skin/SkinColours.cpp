#include "ui/skin/SkinColours.h"

#include "ui/skin/FormSkin.h"

namespace kelvo {
namespace {

constexpr QColor kKeepOwnColours(0x13, 0x13, 0x13);
const QStringList kReadOuts = {"LabelRemotePBState", "LabelRemotePBTime", "PlaySpeed_Num", "PlaySpeed_X"};
const QStringList kLabelsWithFonts = {"TextDate", "TextTime", "StaticUserName"};

// Disabled controls keep their faint text.
void SetTextColour(QWidget& label, const QColor& colour) {
    QPalette palette = label.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, colour);
    label.setPalette(palette);
}

void Fill(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

}  // namespace

std::optional<QColor> SkinColour(const SkinSource& source) {
    for (const char* window : {"PlayBack", "LiveForm"}) {
        const QList<int> close = source.Numbers(window, "BitBtnClose", 6);
        if (close.isEmpty() ||
            !source.ButtonSheet().rect().adjusted(0, 0, -1, -1).contains(close[0], close[1]))
            continue;
        const QColor colour = source.ButtonSheet().pixelColor(close[0] + 1, close[1] + 1);
        return colour == kKeepOwnColours ? std::nullopt : std::optional(colour);
    }
    return std::nullopt;
}

void ApplySkinColours(const SkinSource& source, QWidget& window) {
    const QColor labelColour =
        ParseSkinColour(source.Value("Label", "Color").value_or("")).value_or(Qt::black);
    const std::optional<QColor> theme = SkinColour(source);
    const bool isLight = window.palette().window().color().lightnessF() > .5;
    if (isLight && theme)
        Fill(window, *theme);

    for (QWidget* control : ControlsOf(window)) {
        const bool isReadOut = theme && kReadOuts.contains(control->objectName());
        const bool isGroup = qobject_cast<QGroupBox*>(control) && !qobject_cast<SingleButtonGroup*>(control);
        if (isReadOut || (isLight && theme && isGroup))
            Fill(*control, *theme);
        if (isReadOut || (isLight && qobject_cast<TLabel*>(control)))
            SetTextColour(*control, labelColour);
    }
}

void ApplyDateTimeFonts(const SkinSource& source, QWidget& window) {
    const IniFile& file = source.File();
    for (QWidget* label : ControlsOf(window)) {
        const QString name = label->objectName();
        if (!kLabelsWithFonts.contains(name))
            continue;
        QFont font = label->font();
        if (const QString family = file.ReadString("FontName", name); !family.isEmpty())
            font.setFamilies({family});
        if (const int points = file.ReadInteger("FontSize", name); points > 0)
            font.setPointSize(points);
        label->setFont(font);
        if (const std::optional<QColor> colour = ParseSkinColour(file.ReadString("FontColor", name)))
            SetTextColour(*label, *colour);
    }
}

}  // namespace kelvo
