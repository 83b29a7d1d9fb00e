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

// A name in quotes before an address in angle brackets, which may hold commas.
const QRegularExpression& QuotedName() {
    static const QRegularExpression kQuotedName(R"("[^"]*"\s*(?=<))");
    return kQuotedName;
}

// The address of one entry, without the name before it.
QString AddressOf(const QString& entry) {
    return QString(entry).remove(QuotedName()).section('<', -1).section('>', 0, 0).trimmed();
}

// An entry as a header holds it: a name that holds a comma or a semicolon, as in "Smith, John <j@x.org>",
// goes in quotes, or a mail reader would take its first part for an address.
QString QuotedEntry(const QString& entry) {
    const qsizetype bracket = entry.lastIndexOf('<');
    const QString name = entry.left(bracket).trimmed();
    if (bracket <= 0 || name.startsWith('"') || !(name.contains(',') || name.contains(';')))
        return entry;
    return '"' + QString(name).replace('\\', "\\\\").replace('"', "\\\"") + "\" " + entry.mid(bracket);
}

// Each mailbox once.
QStringList QuotedEntries(const QString& list) {
    QSet<QString> named;
    QStringList entries = NewEntries(list, named);
    for (QString& entry : entries)
        entry = QuotedEntry(entry);
    return entries;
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
        "To: " + OnOneLine(QuotedEntries(mail.to).join(", ")),
        "Subject: " + EncodedWords(OnOneLine(mail.subject)),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@kelvo.invalid>",
        "X-Mailer: " + kProductTitle.toLatin1(),
    };
}

QByteArrayList EnvelopeAddresses(const QString& list) {
    QByteArrayList addresses;
    QSet<QString> named;
    for (const QString& entry : NewEntries(list, named)) {
        const QByteArray address = OnOneLine(AddressOf(entry)).trimmed();
        if (!address.isEmpty())
            addresses.append('<' + address + '>');
    }
    return addresses;
}

QStringList AddressEntries(const QString& list) {
    std::vector<std::pair<qsizetype, qsizetype>> names;  // where no comma separates
    for (const QRegularExpressionMatch& name : QuotedName().globalMatch(list))
        names.emplace_back(name.capturedStart(), name.capturedEnd());
    std::vector<std::pair<qsizetype, qsizetype>> pieces;  // from, to
    qsizetype start = 0;
    for (qsizetype at = 0; at <= list.size(); ++at) {
        const bool inName =
            std::ranges::any_of(names, [&](auto name) { return name.first <= at && at < name.second; });
        if (at == list.size() || (!inName && (list[at] == ',' || list[at] == ';'))) {
            pieces.emplace_back(start, at);
            start = at + 1;
        }
    }
    // A name may hold a comma unquoted: in "Smith, John <j@x.org>" the piece without an address belongs
    // to the named address after it.
    static const QRegularExpression kNamedAddress(R"(^[^@<]*<)");
    const auto text = [&](auto piece) { return list.mid(piece.first, piece.second - piece.first).trimmed(); };
    for (size_t index = pieces.size() - 1; index-- > 0;) {
        const QString piece = text(pieces[index]);
        if (!piece.isEmpty() && !piece.contains('@') &&
            kNamedAddress.match(text(pieces[index + 1])).hasMatch()) {
            pieces[index + 1].first = pieces[index].first;
            pieces.erase(pieces.begin() + qsizetype(index));
        }
    }
    QStringList entries;
    for (const auto& piece : pieces)
        entries.append(text(piece));
    entries.removeAll(QString());
    return entries;
}

QString MailboxOf(const QString& entry) {
    return AddressOf(entry).toLower();
}

QStringList NewEntries(const QString& list, QSet<QString>& named) {
    QStringList entries = AddressEntries(list);
    entries.removeIf([&](const QString& entry) {
        const qsizetype before = named.size();
        named.insert(MailboxOf(entry));
        return named.size() == before;
    });
    return entries;
}

std::vector<QStringList> Addressees(const std::vector<contact_property>& recipients) {
    std::vector<QStringList> addressees(recipients.size());
    QSet<QString> named;
    for (const bool picture : {true, false}) {
        for (size_t index = 0; index < recipients.size(); ++index) {
            const contact_property& recipient = recipients[index];
            if (recipient.ListEnable && recipient.AttachImg == picture)
                addressees[index] = NewEntries(recipient.To, named);
        }
    }
    return addressees;
}

}  // namespace kelvo
