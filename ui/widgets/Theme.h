#pragma once

#include <QColor>
#include <QPalette>

namespace kelvo {

// The suite's colours. Artwork and custom painting take theirs from here too.
namespace colours {

constexpr QColor kAccent(0x2F, 0x7D, 0xF6);
constexpr QColor kRecording(0xE5, 0x48, 0x4D);

constexpr QColor kLightWindow(0xF2, 0xF4, 0xF7);
constexpr QColor kLightText(0x1B, 0x20, 0x28);
constexpr QColor kLightLine(0xCF, 0xD5, 0xDE);

constexpr QColor kDarkWindow(0x17, 0x1B, 0x22);
constexpr QColor kDarkControl(0x27, 0x2D, 0x38);
constexpr QColor kDarkText(0xE4, 0xE8, 0xEE);
constexpr QColor kDarkLine(0x38, 0x40, 0x4D);

}  // namespace colours

// For set-up windows and dialogs.
QPalette LightPalette();
// For windows around video.
QPalette DarkPalette();

// Gives the application its style, its font and the light palette. Call it before making a window.
void ApplyTheme();

}  // namespace kelvo
