#pragma once

#include <QStringList>
#include <type_traits>

namespace kelvo {

// The messages, hints and log words that the programs share.
enum class Text {
#define KELVO_TEXT(index, name, english) name = index,
#include "core/foundation/TextTable.inc"
#undef KELVO_TEXT
};

constexpr int kTextCount = 460;

QString EnglishText(Text text);

// The text in the installed language. Any thread may ask.
QString UiText(Text text);

// Fills the %s, %d and %c of a text. A translation whose places differ from the English text's is not used.
QString FormatUiText(Text text, const QStringList& arguments);

// UiText(Text::PortInUse, 2222). Arguments are texts, characters or integers.
template <class... Arguments>
QString UiText(Text text, const Arguments&... arguments) {
    const auto toText = []<class T>(const T& argument) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char>)
            return QString::number(argument);
        else
            return QString(argument);
    };
    return FormatUiText(text, {toText(arguments)...});
}

}  // namespace kelvo
