#include "core/storage/format/DateSizes.h"

namespace kelvo::VornStorage {
namespace {

constexpr Table::Layout kLayout{.name = kDateSizesName, .id = 3, .recordSize = 13, .writtenAside = true};

}  // namespace

DateSizes::DateSizes(const QString& storageFolder, bool writable, const Clock& clock)
    : directory_{storageFolder, writable}, table_(directory_, kLayout, clock) {}

std::optional<std::map<DateCode, uint64_t>> DateSizes::Load() const {
    if (table_.Check() != Table::Condition::Intact)
        return std::nullopt;
    std::map<DateCode, uint64_t> sizes;
    table_.ForEachLiveRecord([&](ByteReader& record) {
        const DateCode date = record.Read<DateCode>();
        sizes[date] = record.Read<uint64_t>();
    });
    return sizes;
}

void DateSizes::Save(const std::map<DateCode, uint64_t>& sizes) {
    if (!directory_.writable)
        return;
    ByteWriter records;
    for (const auto& [date, size] : sizes)
        records.Write<uint8_t>(kLiveRecord).Write<DateCode>(date).Write<uint64_t>(size);
    table_.Replace(records.Data());
}

}  // namespace kelvo::VornStorage
