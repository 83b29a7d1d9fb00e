#pragma once

#include <QColor>
#include <QImage>
#include <optional>

#include "core/config/SystemSettings.h"
#include "core/foundation/IniFile.h"

namespace kelvo {

// A decimal number as profile files are read: blanks, a sign, then digits up to the first other
// character. No digits give 0, so "1abc" is 1.
int LeadingInteger(const QString& text);

// "[244,002,603]". The first character is skipped, whatever it is; an item that is no number is 0.
QList<int> ParseBracketList(const QString& text);

// Hexadecimal digits in the order blue, green, red.
std::optional<QColor> ParseSkinColour(const QString& text);

// The section LIVEFORM SETTING.
struct SkinOptions {
    bool LogListBoxVisible = false;
    int MaxFrameBufferSize = 5;
    bool KeepImageWhenVideoLoss = false;
    bool MultiStreamEnabled = true;
    bool DisplayOriginalRatio = false;
    bool WindowsControl = false;  // large windows keep the design size and get a frame
};

// A skin's file and pictures: those compiled in, overridden by those in the program's folder.
// It never writes, and what it cannot read counts as missing.
class SkinSource {
public:
    explicit SkinSource(QString programFolder);

    const IniFile& File() const { return file_; }
    SkinOptions Options() const;
    AboutTexts About() const;

    // A control's entry, whose key must match in case too.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Empty when the entry is absent or has fewer than `atLeast` numbers.
    QList<int> Numbers(const QString& section, const QString& key, int atLeast) const;
    // The entry's numbers over `presets`, slot by slot: a slot for which the entry has no number keeps
    // its preset, and numbers beyond the slots are dropped. An absent entry reads as "NO": 0 first.
    QList<int> Numbers(const QString& section, const QString& key, QList<int> presets) const;

    // A picture of the Resource folder, or a null image.
    QImage Picture(const QString& name) const;
    // The same, but its JPEG twin is preferred.
    QImage Background(const QString& name) const;
    const QImage& ButtonSheet() const { return sheet_; }

private:
    const QString folder_;
    const IniFile file_;
    const QImage sheet_;
};

}  // namespace kelvo
