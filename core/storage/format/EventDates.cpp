#include "core/storage/format/EventDates.h"

namespace kelvo::VornStorage {
namespace {

constexpr Table::Layout kLayout{.name = kEventDatesName, .id = 2, .recordSize = 5};

}  // namespace

EventDates::EventDates(const QString& storageFolder, bool writable, const Clock& clock)
    : directory_{storageFolder, writable}, table_(directory_, kLayout, clock) {}

std::optional<std::set<DateCode>> EventDates::Load() const {
    if (table_.Check() != Table::Condition::Intact)
        return std::nullopt;
    std::set<DateCode> dates;
    table_.ForEachLiveRecord([&](ByteReader& record) { dates.insert(record.Read<DateCode>()); });
    return dates;
}

void EventDates::Save(const std::set<DateCode>& dates) {
    ByteWriter records;
    for (const DateCode date : dates)
        records.Write<uint8_t>(kLiveRecord).Write<DateCode>(date);
    table_.Replace(records.Data());
}

}  // namespace kelvo::VornStorage
