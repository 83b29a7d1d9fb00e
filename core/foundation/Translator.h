#pragma once

#include <QHash>
#include <memory>
#include <span>
#include <vector>

#include "core/foundation/IniFile.h"
#include "core/foundation/Texts.h"

namespace kelvo {

// Entries of the text table, both ends included.
struct TextRange {
    Text first;
    Text last;
};

// What the recorder's language file never replaces.
std::span<const TextRange> RecorderEnglishTexts();
// What the remote client's language file never replaces. It reads the recorder's file, but keeps fewer
// texts English.
std::span<const TextRange> ClientEnglishTexts();

// One language, keyed by the English text. Every program uses this; only the source differs.
class LoadStringToTranslate {
public:
    // English.
    LoadStringToTranslate() = default;
    // The lines of `strings`, whose keys are case-sensitive.
    explicit LoadStringToTranslate(const QList<IniFile::Entry>& strings,
                                   std::span<const TextRange> stayEnglish = {});
    // Section STRINGS of a language file, or English when its SelectLanguage is 0 or missing.
    static LoadStringToTranslate LoadLanguageFile(const IniFile& file,
                                                  std::span<const TextRange> stayEnglish = {});

    static QString MakeTranslationKey(QString english) { return english.replace(' ', '_'); }

    QString TranslateText(Text text) const;
    // A text without a translation stays as it is.
    QString TranslateText(const QString& english) const;
    // For grid headings, list items and names, whose keys may also be written with their blanks.
    QString TranslateItem(const QString& english) const;

private:
    QHash<QString, QString> translations_;
    std::vector<TextRange> stayEnglish_;
};

// Sets the language of the whole process. Windows that exist are not translated again by this.
void InstallLanguage(LoadStringToTranslate language);
std::shared_ptr<const LoadStringToTranslate> CurrentLanguage();

// A caption in the installed language.
inline QString Translate(const QString& english) {
    return CurrentLanguage()->TranslateText(english);
}

// A grid heading, list item or name in the installed language.
inline QString TranslateItem(const QString& english) {
    return CurrentLanguage()->TranslateItem(english);
}

}  // namespace kelvo
