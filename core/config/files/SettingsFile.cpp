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
// Gives where it is kept, or nothing when there was no file.
std::optional<QString> SetAside(const QString& path, Status& status) {
    status = Status::Ok();
    if (!QFile::exists(path))
        return std::nullopt;
    QString aside;
    for (int number = 1; aside.isEmpty() || QFile::exists(aside); ++number)
        aside = path + ".aside-" + QString::number(number);
    if (CopyFileAtomically(path, aside, FileAccess::OwnerOnly) || QFile::rename(path, aside))
        return aside;
    status = Status::LastError(aside);
    return std::nullopt;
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
    const Reading reading = Understand(bytes, read);
    if (reading.content)
        return Adopt(*reading.content);
    if (reading.failure.IsBadHandEdit())
        return Status::Failure(Path() + ": " + reading.failure.Message() + '.');
    return Recover(read, seed, reading.failure.Message());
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

SettingsFile::Reading SettingsFile::Understand(const std::optional<QByteArray>& bytes,
                                               const Reader& read) const {
    if (!bytes)
        return {.failure = Status::Failure("it cannot be read")};
    if (bytes->isEmpty())
        return {.failure = Status::Failure("it is empty")};
    const bool enciphered = form_ == Form::Enciphered && IsEnciphered(*bytes);
    const std::optional<QByteArray> text =
        enciphered ? folder_.Cipher().DecryptText(*bytes) : std::optional(*bytes);
    const std::optional<DataTable> stored = text ? ParseTable(*text) : std::nullopt;
    if (!stored)
        return {.failure =
                    Status::Failure(text ? "it holds no settings table" : "its digits are no cipher text")};

    DataTable table = *stored;
    ReadStatus understood = table.Upgrade(empty_.Columns());
    if (understood)
        understood = read(table);
    if (!understood)
        return {.failure = form_ == Form::Enciphered ? Status::Failure(understood.Message()) : understood};
    const bool inForm = form_ == Form::Enciphered ? enciphered : EncodingOf(*bytes) == QStringConverter::Utf8;
    return {.content = Content{table, !inForm || table != *stored}};
}

Status SettingsFile::Adopt(const Content& content) {
    table_ = content.table;
    return content.outdated ? SaveWithoutBackup(content.table) : Status::Ok();
}

Status SettingsFile::Recover(const Reader& read, const Seeder& seed, const QString& damage) {
    const QString backupPath = folder_.BackupPath(name_);
    const std::optional<QByteArray> backup = ReadFile(backupPath);
    const Reading reading = Understand(backup, read);
    if (!reading.content) {
        QStringList kept;
        Status created = Create(read, seed, &kept);
        if (created) {
            folder_.Log("XML crushes, rebuild - " + Path());
            folder_.Report(QString("%1 could not be used (%2), nor could its backup copy (%3). Both were "
                                   "replaced by the defaults; what they held is kept as %4.")
                               .arg(Path(), damage, reading.failure.Message(), kept.join(" and ")));
        }
        return created;
    }
    Status kept;
    const std::optional<QString> aside = SetAside(Path(), kept);
    if (!kept)
        return kept;
    if (Status restored = folder_.Write(name_, *backup); !restored)
        return restored;
    folder_.Report(QString("%1 could not be used (%2) and was replaced by its backup copy %3. The "
                           "refused file is kept as %4.")
                       .arg(Path(), damage, backupPath, aside.value_or("nothing: it had gone")));
    return Adopt(*reading.content);
}

Status SettingsFile::Create(const Reader& read, const Seeder& seed, QStringList* kept) {
    DataTable table = empty_;
    if (Status seeded = seed ? seed(table) : Status::Ok(); !seeded)
        return seeded;
    if (ReadStatus understood = read(table); !understood)
        return Status::Failure(understood.Message());
    for (const QString& path : {Path(), folder_.BackupPath(name_)}) {
        Status setAside;
        const std::optional<QString> aside = SetAside(path, setAside);
        if (!setAside)
            return setAside;
        if (aside && kept)
            *kept << *aside;
    }
    return Save(table);
}

QByteArray SettingsFile::Encode(const DataTable& table) const {
    return form_ == Form::Enciphered ? folder_.Cipher().EncryptToDigits(table.ToXml()) : table.ToXml();
}

}  // namespace kelvo
