#include "core/config/files/SettingsFile.h"

#include <QFile>
#include <QStringDecoder>

namespace kelvo {
namespace {

// An XML text starts with "<" or a byte-order mark.
bool IsEnciphered(const QByteArray& bytes) {
    return !bytes.isEmpty() && bytes[0] >= '0' && bytes[0] <= '9';
}

QStringConverter::Encoding EncodingOf(const QByteArray& bytes) {
    return QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
}

std::optional<DataTable> ParseTable(const QByteArray& bytes) {
    QStringDecoder decode(EncodingOf(bytes));
    const QString xml = decode(bytes);
    return decode.hasError() ? std::nullopt : DataTable::FromXml(xml);
}

// Copies rather than moves where it can, so that the file is not missing if the process dies now.
Status SetAside(const QString& path) {
    if (!QFile::exists(path))
        return Status::Ok();
    QString aside;
    for (int number = 1; aside.isEmpty() || QFile::exists(aside); ++number)
        aside = path + ".aside-" + QString::number(number);
    if (CopyFileAtomically(path, aside, FileAccess::OwnerOnly) || QFile::rename(path, aside))
        return Status::Ok();
    return Status::LastError(aside);
}

}  // namespace

SettingsFile::SettingsFile(const SettingsFolder& folder, QString name, const Fields& fields, Form form)
    : folder_(folder), name_(std::move(name)), form_(form), empty_(fields), table_(empty_) {}

bool SettingsFile::Exists() const {
    return QFile::exists(Path());
}

Status SettingsFile::Load(const Reader& read, const Seeder& seed) {
    if (!Exists())
        return Create(read, seed);
    const std::optional<QByteArray> bytes = ReadFile(Path());
    if (!bytes && form_ == Form::Enciphered)  // locking the users file must not be a way to reset it
        return Status::LastError(Path());
    const std::optional<Content> content = Understand(bytes, read);
    return content ? Adopt(*content) : Recover(read, seed);
}

Status SettingsFile::Save(const DataTable& table) {
    Status written = folder_.WriteWithBackup(name_, Encode(table));
    if (written)
        table_ = table;
    return written;
}

Status SettingsFile::SaveWithoutBackup(const DataTable& table) {
    Status written = folder_.Write(name_, Encode(table));
    if (written)
        table_ = table;
    return written;
}

std::optional<SettingsFile::Content> SettingsFile::Understand(const std::optional<QByteArray>& bytes,
                                                              const Reader& read) const {
    if (!bytes)
        return std::nullopt;
    const bool enciphered = form_ == Form::Enciphered && IsEnciphered(*bytes);
    const std::optional<DataTable> stored =
        ParseTable(enciphered ? folder_.Cipher().DecryptText(*bytes).value_or("") : *bytes);
    if (!stored)
        return std::nullopt;

    DataTable table = *stored;
    if (!table.Upgrade(empty_.Columns()) || !read(table))
        return std::nullopt;
    const bool inForm = form_ == Form::Enciphered ? enciphered : EncodingOf(*bytes) == QStringConverter::Utf8;
    return Content{table, !inForm || table != *stored};
}

Status SettingsFile::Adopt(const Content& content) {
    table_ = content.table;
    return content.outdated ? SaveWithoutBackup(content.table) : Status::Ok();
}

Status SettingsFile::Recover(const Reader& read, const Seeder& seed) {
    const std::optional<QByteArray> backup = ReadFile(folder_.BackupPath(name_));
    const std::optional<Content> content = Understand(backup, read);
    if (!content) {
        Status created = Create(read, seed);
        if (created)
            folder_.Log("XML crushes, rebuild - " + Path());
        return created;
    }
    if (Status kept = SetAside(Path()); !kept)
        return kept;
    if (Status restored = folder_.Write(name_, *backup); !restored)
        return restored;
    return Adopt(*content);
}

Status SettingsFile::Create(const Reader& read, const Seeder& seed) {
    DataTable table = empty_;
    if (Status seeded = seed ? seed(table) : Status::Ok(); !seeded)
        return seeded;
    if (Status understood = read(table); !understood)
        return understood;
    for (const QString& path : {Path(), folder_.BackupPath(name_)}) {
        if (Status kept = SetAside(path); !kept)
            return kept;
    }
    return Save(table);
}

QByteArray SettingsFile::Encode(const DataTable& table) const {
    return form_ == Form::Enciphered ? folder_.Cipher().EncryptToDigits(table.ToXml()) : table.ToXml();
}

}  // namespace kelvo
