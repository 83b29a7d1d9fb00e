#include "core/config/files/Field.h"

#include "core/config/Secret.h"

namespace kelvo {

Field Field::Added(const QString& text) && {
    column.addedAs = text;
    return std::move(*this);
}

Field Field::ReadOnly() && {
    format = nullptr;
    return std::move(*this);
}

namespace field {
namespace {

constexpr int kSecretWidth = 3 * kMaxSecretBytes;  // three digits a byte

Field TextField(Column column, QString& value) {
    return {std::move(column), [&value] { return value; },
            [&value](const QString& text) {
                value = text;
                return true;
            }};
}

}  // namespace

Field UnusedNumber(const QString& name) {
    return {{name, "integer"}};
}

Field UnusedString(const QString& name, int width) {
    return {{name, "string", width}};
}

Field Flag(const QString& name, bool& value) {
    return {{name, "boolean"},
            [&value] { return QString(value ? kTrue : kFalse); },
            [&value](const QString& text) {
                value = text.compare(kTrue, Qt::CaseInsensitive) == 0;
                return value || text.isEmpty() || text.compare(kFalse, Qt::CaseInsensitive) == 0;
            },
            QString("%1 or %2").arg(kTrue, kFalse)};
}

Field String(const QString& name, int width, QString& value) {
    return TextField(UnusedString(name, width).column, value);
}

Field Memo(const QString& name, QString& value) {
    return TextField({name, "memo"}, value);
}

Field Time(const QString& name, FileTime& value) {
    const auto parse = [&value](const QString& text) {
        const QDateTime time = QDateTime::fromString(text + 'Z', Qt::ISODateWithMs);
        if (time.isValid())
            value = FileTime::From(time);
        return time.isValid();
    };
    const auto format = [&value]() -> std::optional<QString> {
        const QString text = value.ToDateTime().toString(Qt::ISODateWithMs);
        return text.isEmpty() ? std::nullopt : std::optional(text.chopped(1));  // local time: no "Z"
    };
    return {{name, "dateTime"}, format, parse, "a date and time such as 2024-05-31T18:30:00.000"};
}

Field Secret(const QString& name, QString& value, const Vorn4blowfish& cipher) {
    Field secret = UnusedString(name, kSecretWidth);
    secret.format = [&value, &cipher]() -> std::optional<QString> {
        if (value.contains(QChar::Null))  // would read back as the end of the text
            return std::nullopt;
        return QString(cipher.EncryptToDigits(value.toUtf8()));
    };
    secret.parse = [&value, &cipher](const QString& digits) {
        const std::optional<QByteArray> plain = cipher.DecryptText(digits.toLatin1());
        value = QString::fromUtf8(plain.value_or(""));
        return plain.has_value();
    };
    return secret;
}

}  // namespace field
}  // namespace kelvo
