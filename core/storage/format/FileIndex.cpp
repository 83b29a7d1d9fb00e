#include "core/storage/format/FileIndex.h"

namespace kelvo::VornStorage {
namespace {

constexpr Table::Layout kLayout{.name = kFileIndexName, .id = 0, .recordSize = 37};
constexpr size_t kNameSize = 32;

QByteArray Encode(TimeCode minute) {
    const QByteArray name = DataFileName(minute).toLatin1().leftJustified(kNameSize, '\0');
    return ByteWriter().Write<uint8_t>(kLiveRecord).WriteBytes(AsBytes(name)).Write<TimeCode>(minute).Data();
}

TimeCode ReadMinute(ByteReader& record) {
    record.Skip(kNameSize);
    return record.Read<TimeCode>();
}

}  // namespace

FileIndex::FileIndex(const DateDirectory& directory, const Clock& clock)
    : table_(directory, kLayout, clock) {}

std::set<TimeCode> FileIndex::Minutes() const {
    std::set<TimeCode> minutes;
    table_.ForEachLiveRecord([&](ByteReader& record) { minutes.insert(ReadMinute(record)); });
    return minutes;
}

void FileIndex::Replace(const std::set<TimeCode>& minutes) {
    QByteArray records;
    for (const TimeCode minute : minutes)
        records += Encode(minute);
    table_.Replace(records);
}

void FileIndex::Append(TimeCode minute) {
    table_.Append(Encode(minute));
}

void FileIndex::DeleteThrough(TimeCode last) {
    table_.ClearRecordFlags([last](ByteReader& record) { return ReadMinute(record) <= last; });
}

}  // namespace kelvo::VornStorage
