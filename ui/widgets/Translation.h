#pragma once

#include <QWidget>

#include "core/foundation/Translator.h"

namespace kelvo {

// Puts one control into the installed language: its caption, or the tabs, headings or items that it
// has now. A caption keeps its English text in mind, so it can be translated again into another language.
void TranslateControl(QWidget* control);

// Translates a window's title and every control in it. A window calls this once it has built its
// controls in English, and before it fills them with data.
void TranslateFormCaptions(QWidget* window);

// The tooltip and the name that a screen reader speaks.
void SetHint(QWidget* control, Text hint);
void SetHint(QWidget* control, const QString& english);

}  // namespace kelvo
