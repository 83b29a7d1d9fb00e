#include "core/mail/EmailStream.h"

#include "core/foundation/Bytes.h"

namespace kelvo::EmailStream {
namespace {

constexpr char kBegin[] = "<MAIL>";
constexpr char kHost[] = "<SMTPHOST>";
constexpr char kPort[] = "<PORT>";
constexpr char kUserName[] = "<USERNAME>";
constexpr char kPassword[] = "<PASSWORD>";
constexpr char kFrom[] = "<FROM>";
constexpr char kTo[] = "<TO>";
constexpr char kSubject[] = "<SUBJECT>";
constexpr char kBody[] = "<BODY>";
constexpr char kAttachment[] = "<ATTACHFILE>";
constexpr char kSsl[] = "<SSL>";
constexpr char kEnd[] = "</MAIL>";

constexpr uint32_t kMaxFieldSize = 64 << 20;

QByteArray Sized(const QByteArray& bytes) {
    return ByteWriter().Write<uint32_t>(bytes.size()).WriteBytes(AsBytes(bytes)).Data();
}

QByteArray Field(const char* tag, const QString& text) {
    return tag + Sized(text.toUtf8());
}

// Like ByteReader, it fails for good at the first read that comes short.
class BlockReader {
public:
    explicit BlockReader(QIODevice& input) : input_(input) {}

    QByteArray Tag() {
        QByteArray tag;
        while (ok_ && !tag.endsWith('>') && size_t(tag.size()) < sizeof kAttachment)
            tag += Take(1);
        return tag;
    }

    QByteArray Sized() {
        const QByteArray prefix = Take(sizeof(uint32_t));
        const auto size = ByteReader(AsBytes(prefix)).Read<uint32_t>();
        ok_ &= size <= kMaxFieldSize;
        return Take(size);
    }

private:
    QByteArray Take(qsizetype count) {
        QByteArray bytes;
        while (ok_ && bytes.size() < count) {
            const QByteArray part = input_.read(count - bytes.size());
            ok_ = !part.isEmpty();
            bytes += part;
        }
        return bytes;
    }

    QIODevice& input_;
    bool ok_ = true;
};

}  // namespace

QByteArray Write(const Mail& mail) {
    const MailServer& server = mail.server;
    QByteArray block = kBegin + Field(kHost, server.host) + Field(kPort, QString::number(server.port));
    if (server.verify)
        block += Field(kUserName, server.account) + Field(kPassword, server.password);
    if (server.ssl)
        block += kSsl;
    block += Field(kFrom, mail.from) + Field(kTo, mail.to);
    block += Field(kBody, mail.body) + Field(kSubject, mail.subject);
    if (mail.attachment)
        block += Field(kAttachment, mail.attachment->name) + Sized(mail.attachment->data);
    return block + kEnd;
}

std::optional<Mail> Read(QIODevice& input) {
    BlockReader reader(input);
    if (reader.Tag() != kBegin)
        return std::nullopt;

    Mail mail;
    const std::map<QByteArray, QString*> texts{
        {kHost, &mail.server.host},
        {kUserName, &mail.server.account},
        {kPassword, &mail.server.password},
        {kFrom, &mail.from},
        {kTo, &mail.to},
        {kSubject, &mail.subject},
        {kBody, &mail.body},
    };
    for (QByteArray tag = reader.Tag(); tag != kEnd; tag = reader.Tag()) {
        mail.server.verify |= tag == kUserName;
        if (texts.contains(tag))
            *texts.at(tag) = QString::fromUtf8(reader.Sized());
        else if (tag == kPort)
            mail.server.port = reader.Sized().toInt();
        else if (tag == kSsl)
            mail.server.ssl = true;
        else if (tag == kAttachment)
            mail.attachment = MailAttachment{QString::fromUtf8(reader.Sized()), reader.Sized()};
        else
            return std::nullopt;
    }
    return mail;
}

}  // namespace kelvo::EmailStream
