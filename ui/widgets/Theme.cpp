#include "ui/widgets/Theme.h"

#include <QApplication>
#include <QToolTip>

#include "ui/widgets/FlatStyle.h"

namespace kelvo {
namespace {

struct Scheme {
    QColor window, base, button, text, faintText, line;
};

QPalette MakePalette(const Scheme& scheme) {
    QPalette palette(scheme.text, scheme.button, scheme.base, scheme.line, scheme.line, scheme.text,
                     Qt::white, scheme.base, scheme.window);
    palette.setColor(QPalette::AlternateBase, scheme.window);
    palette.setColor(QPalette::Highlight, colours::kAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, colours::kAccent);
    palette.setColor(QPalette::PlaceholderText, scheme.faintText);
    palette.setColor(QPalette::ToolTipBase, colours::kDarkControl);
    palette.setColor(QPalette::ToolTipText, colours::kDarkText);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
        palette.setColor(QPalette::Disabled, role, scheme.faintText);
    for (const auto role : {QPalette::Base, QPalette::Button})
        palette.setColor(QPalette::Disabled, role, scheme.window);
    return palette;
}

}  // namespace

QPalette LightPalette() {
    using namespace colours;
    return MakePalette(
        {kLightWindow, Qt::white, Qt::white, kLightText, QColor(0x96, 0x9E, 0xAB), kLightLine});
}

QPalette DarkPalette() {
    using namespace colours;
    return MakePalette({kDarkWindow, QColor(0x10, 0x13, 0x18), kDarkControl, kDarkText,
                        QColor(0x6B, 0x74, 0x83), kDarkLine});
}

void ApplyTheme() {
    QApplication::setStyle(new FlatStyle);
    QApplication::setPalette(LightPalette());
    QToolTip::setPalette(LightPalette());

    QFont font("Inter");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    QApplication::setFont(font);
}

}  // namespace kelvo
