#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/foundation/Blowfish.h"
#include "core/platform/Time.h"

namespace kelvo {

struct Column {
    QString name;
    QString type;
    int width = 0;  // the most characters of a string; 0 for other types

    // What the rows of an older file get when it lacks the column. Nothing: every version has it.
    std::optional<QString> addedAs;

    bool operator==(const Column&) const = default;
};

// A column tied to a variable, which must outlive it. One list of fields declares a file's
// columns, reads its rows and writes them.
struct Field {
    Column column;
    std::function<std::optional<QString>()> format;  // nothing: the value cannot be stored
    std::function<bool(const QString&)> parse;       // false: the text is not a value
    // What the column must hold, for a person who edits the file by hand. Empty where nobody types
    // the value, as with a cipher's digits: a bad text there means that the file is damaged.
    QString expected;

    Field Added(const QString& text) &&;
    Field ReadOnly() &&;
};

using Fields = std::vector<Field>;

inline void operator+=(Fields& fields, const Fields& more) {
    fields.insert(fields.end(), more.begin(), more.end());
}

// An empty cell reads as false, 0 or an empty text.
namespace field {

inline constexpr QLatin1String kTrue("TRUE");
inline constexpr QLatin1String kFalse("FALSE");

Field Flag(const QString& name, bool& value);
Field String(const QString& name, int width, QString& value);
Field Memo(const QString& name, QString& value);  // a text of any length
Field Time(const QString& name, FileTime& value);
// Stored as the cipher's digits, in a string that is wide enough for kMaxSecretBytes.
Field Secret(const QString& name, QString& value, const Vorn4blowfish& cipher);

// Columns that are declared, but neither read nor written.
Field UnusedNumber(const QString& name);
Field UnusedString(const QString& name, int width);

// For an int or an enumeration.
template <class Integer>
Field Number(const QString& name, Integer& value) {
    Field number = UnusedNumber(name);
    number.expected = "a whole number";
    number.format = [&value] { return QString::number(int(value)); };
    number.parse = [&value](const QString& text) {
        bool valid = true;
        value = Integer(text.isEmpty() ? 0 : text.toInt(&valid));
        return valid;
    };
    return number;
}

}  // namespace field
}  // namespace kelvo
