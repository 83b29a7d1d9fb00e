#include "core/foundation/Texts.h"

#include <QRegularExpression>

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr const char* kEnglish[] = {
#define KELVO_TEXT(index, name, english) english,
#include "core/foundation/TextTable.inc"
#undef KELVO_TEXT
};
static_assert(std::size(kEnglish) == kTextCount);

const QRegularExpression& Place() {
    static const QRegularExpression place("%[sdcC]");
    return place;
}

QString PlacesOf(const QString& format) {
    QString places;
    for (const QRegularExpressionMatch& match : Place().globalMatch(format))
        places += match.captured();
    return places;
}

}  // namespace

QString EnglishText(Text text) {
    return kEnglish[int(text)];
}

QString UiText(Text text) {
    return CurrentLanguage()->TranslateText(text);
}

QString FormatUiText(Text text, const QStringList& arguments) {
    QString format = UiText(text);
    if (PlacesOf(format) != PlacesOf(EnglishText(text)))
        format = EnglishText(text);

    const QStringList pieces = format.split(Place());
    QString filled = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        filled += arguments.value(i - 1) + pieces[i];
    return filled;
}

}  // namespace kelvo
