#include "core/mail/MailHeaders.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace kelvo {
namespace {

// Of four bytes at most, so that an encoded word stays within its 75 characters.
constexpr qsizetype kCharactersPerWord = 11;

QByteArray EncodedWords(const QByteArray& text) {
    if (std::ranges::all_of(text, isascii))
        return text;
    const std::u32string characters = QString::fromUtf8(text).toStdU32String();
    QByteArrayList words;
    for (size_t start = 0; start < characters.size(); start += kCharactersPerWord) {
        const QString part = QString::fromStdU32String(characters.substr(start, kCharactersPerWord));
        words.append("=?UTF-8?B?" + part.toUtf8().toBase64() + "?=");
    }
    return words.join("\r\n ");
}

}  // namespace

QByteArray OnOneLine(const QString& text) {
    static const QRegularExpression kControls(R"([\x00-\x1F\x7F])");
    return QString(text).remove(kControls).toUtf8();
}

QByteArrayList MailHeaders(const Mail& mail) {
    return {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + OnOneLine(mail.from),
        "To: " + OnOneLine(mail.to).replace(';', ','),
        "Subject: " + EncodedWords(OnOneLine(mail.subject)),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@kelvo.invalid>",
        "X-Mailer: " + kProductTitle.toLatin1(),
    };
}

QByteArrayList EnvelopeAddresses(const QString& list) {
    static const QRegularExpression kQuotedName(R"("[^"]*"\s*(?=<))");
    static const QRegularExpression kSeparator("[,;]");
    QByteArrayList addresses;
    for (const QString& entry : QString(list).remove(kQuotedName).split(kSeparator)) {
        const QByteArray address = OnOneLine(entry.section('<', -1).section('>', 0, 0)).trimmed();
        if (!address.isEmpty())
            addresses.append('<' + address + '>');
    }
    return addresses;
}

}  // namespace kelvo
