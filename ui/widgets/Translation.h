#pragma once

#include <QWidget>
#include <span>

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

// A control of a window, by its name, and the text that becomes its hint.
struct NamedHint {
    const char* objectName;
    Text hint;
};

// Gives the named controls in `window` their hints. Names that the window lacks are skipped.
void SetTranslatedHints(QWidget* window, std::span<const NamedHint> hints);

}  // namespace kelvo
