#include "core/storage/format/Table.h"

#include <QFile>
#include <cstdio>

namespace kelvo::VornStorage {
namespace {

constexpr size_t kHeaderSize = 24;
constexpr size_t kReservedSize = 8;
const QByteArray kMagic = "TBLH";
const QByteArray kEndMark(4, '\xFF');

}  // namespace

Table::Table(const DateDirectory& directory, Layout layout, const Clock& clock)
    : directory_(directory), layout_(layout), clock_(clock) {}

Table::Condition Table::Check() const {
    const File file = Open(File::Mode::Read);
    if (file.Size() < kHeaderSize + kEndMark.size() || file.ReadAt(0, kMagic.size()) != kMagic)
        return Condition::Missing;
    const uint64_t end = file.Size() - kEndMark.size();
    const bool whole = (end - kHeaderSize) % layout_.recordSize == 0;
    return whole && file.ReadAt(end, kEndMark.size()) == kEndMark ? Condition::Intact : Condition::CutShort;
}

void Table::ForEachLiveRecord(const std::function<void(ByteReader&)>& visit) const {
    const QByteArray records = Records();
    for (ByteReader table(AsBytes(records)); !table.Rest().empty();) {
        ByteReader record(table.ReadBytes(layout_.recordSize));
        if (record.Read<uint8_t>() != 0)
            visit(record);
    }
}

void Table::Replace(const QByteArray& records) {
    ByteWriter header;
    header.WriteBytes(AsBytes(kMagic))
        .Write<uint16_t>(layout_.id)
        .Write<uint16_t>(layout_.recordSize)
        .Write<FileTime>(clock_.Now())
        .WriteZeros(kReservedSize);

    const QString path = directory_.PathOf(layout_.name);
    const QString aside = layout_.writtenAside ? path + ".new" : path;
    File file = directory_.writable ? File(aside, File::Mode::UpdateOrCreate) : File();
    if (file.Resize(0) && file.WriteAt(0, header.Data() + records + kEndMark) && file.Sync() &&
        (aside == path || ::rename(QFile::encodeName(aside), QFile::encodeName(path)) == 0))
        inMemory_.reset();
    else
        KeepInMemory(records);
}

void Table::Append(const QByteArray& records) {
    if (inMemory_) {
        inMemory_->append(records);
        return;
    }
    File file = Open(File::Mode::Update);
    const uint64_t end = std::max<uint64_t>(file.Size(), kHeaderSize + kEndMark.size()) - kEndMark.size();
    if (!file.WriteAt(end, records + kEndMark) || !file.Sync())
        KeepInMemory(Records().left(qsizetype(end - kHeaderSize)) + records);
}

void Table::ClearRecordFlags(const std::function<bool(ByteReader&)>& isDeleted) {
    QByteArray records = Records();
    qsizetype changedSize = 0;
    for (qsizetype at = 0; at < records.size(); at += layout_.recordSize) {
        ByteReader record(AsBytes(records).subspan(size_t(at), layout_.recordSize));
        if (record.Read<uint8_t>() != 0 && isDeleted(record)) {
            records[at] = 0;
            changedSize = at + 1;
        }
    }
    if (changedSize == 0)
        return;
    File file = Open(File::Mode::Update);
    if (inMemory_ || !file.WriteAt(kHeaderSize, records.left(changedSize)) || !file.Sync())
        KeepInMemory(records);
}

File Table::Open(File::Mode mode) const {
    return mode == File::Mode::Read || directory_.writable ? File(directory_.PathOf(layout_.name), mode)
                                                           : File();
}

QByteArray Table::Records() const {
    if (inMemory_)
        return *inMemory_;
    const File file = Open(File::Mode::Read);
    QByteArray records = file.ReadAt(kHeaderSize, file.Size());
    records.chop(records.size() % layout_.recordSize);
    return records;
}

void Table::KeepInMemory(QByteArray records) {
    inMemory_ = std::move(records);
    directory_.Remove(layout_.name);
}

}  // namespace kelvo::VornStorage
