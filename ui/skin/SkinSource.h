#pragma once

#include <QColor>
#include <QImage>
#include <functional>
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

// Whether a skin file found in the program's folder or beside the program belongs to this program.
using SkinFileTest = std::function<bool(const IniFile&)>;

// A skin's file and pictures: those compiled in, overridden by those in the program's folder and those
// beside the program, the skin file key by key. Sections are found without regard to case, keys letter
// for letter. It never writes, and what it cannot read counts as missing.
class SkinSource {
public:
    // With `isOurs`, a folder counts only when its skin file passes, and then with its pictures too.
    explicit SkinSource(const QString& programFolder, const SkinFileTest& isOurs = {});
    // This file, with the pictures of these folders, strongest first, each ending in "/".
    SkinSource(IniFile file, QStringList pictureFolders);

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
    explicit SkinSource(const QStringList& folders);

    const QStringList folders_;
    const IniFile file_;
    const QImage sheet_;
};

// The skin file compiled into the program.
QByteArray BuiltInSkinFile();
// The built-in skin file as a program hands it out to start from: its About texts with this product
// and type and without the summary, then the sections in the order of the reference skin, then those
// that the built-in skin has besides.
QByteArray ReferenceSkinFile(const QString& productName, const QString& type);
// Writes `text` as the skin file of the program's folder, unless it has one in any letter case.
Status WriteMissingSkinFile(const QString& programFolder, const QByteArray& text);

}  // namespace kelvo
