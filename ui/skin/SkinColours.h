#pragma once

#include <QWidget>

#include "ui/skin/SkinSource.h"

namespace kelvo {

// The theme colour: the pixel of the sheet just inside the close button's corner.
// Nothing without a sheet, or when it is 0x131313, which asks to keep the windows' own colours.
std::optional<QColor> SkinColour(const SkinSource& source);

// A light window takes the theme colour, and its labels the label colour. A dark one, around video,
// stays dark but for its read-outs.
void ApplySkinColours(const SkinSource& source, QWidget& window);

// The font and colour of the date, the time and the user's name.
void ApplyDateTimeFonts(const SkinSource& source, QWidget& window);

}  // namespace kelvo
