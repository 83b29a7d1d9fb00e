#include "core/storage/format/EventIndex.h"

#include "core/storage/VornGOP.h"

namespace kelvo::VornStorage {
namespace {

constexpr Table::Layout kLayout{.name = kEventIndexName, .id = 1, .recordSize = 25};

QByteArray Encode(const std::vector<EventIndexField>& events) {
    ByteWriter writer;
    for (const EventIndexField& event : events) {
        writer.Write<uint8_t>(kLiveRecord)
            .Write<uint16_t>(event.channel)
            .Write<FileTime>(event.time)
            .Write<uint16_t>(uint16_t(event.type))
            .Write<uint16_t>(event.state)
            .Write<TimeCode>(event.minute)
            .Write<uint32_t>(event.gopOffset)
            .Write<uint16_t>(event.indexInGop);
    }
    return writer.Data();
}

EventIndexField Decode(ByteReader& record) {
    return {.channel = record.Read<uint16_t>(),
            .time = record.Read<FileTime>(),
            .type = FrameType(record.Read<uint16_t>()),
            .state = record.Read<uint16_t>(),
            .minute = record.Read<TimeCode>(),
            .gopOffset = record.Read<uint32_t>(),
            .indexInGop = record.Read<uint16_t>()};
}

}  // namespace

EventIndexField EventIndexField::For(const tagFrame& frame, uint16_t channel, TimeCode minute,
                                     uint32_t gopOffset, size_t indexInGop) {
    return {channel, frame.time, frame.type, DataByte(frame, 0), minute, gopOffset, uint16_t(indexInGop)};
}

std::optional<RecordKind> KindOfEvent(FrameType type) {
    switch (type) {
        case FrameType::Motion:
            return RecordKind::Motion;
        case FrameType::Alarm:
            return RecordKind::Alarm;
        case FrameType::Detection:
            return RecordKind::Detection;
        default:
            return std::nullopt;
    }
}

EventIndex::EventIndex(const DateDirectory& directory, const Clock& clock)
    : table_(directory, kLayout, clock) {}

std::vector<EventIndexField> EventIndex::Events() const {
    std::vector<EventIndexField> events;
    table_.ForEachLiveRecord([&](ByteReader& record) { events.push_back(Decode(record)); });
    events.insert(events.end(), queued_.begin(), queued_.end());
    return events;
}

void EventIndex::FlushEvents() {
    if (!queued_.empty())
        table_.Append(Encode(std::exchange(queued_, {})));
}

void EventIndex::Replace(const std::vector<EventIndexField>& events) {
    queued_.clear();
    table_.Replace(Encode(events));
}

void EventIndex::DeleteThrough(TimeCode last) {
    FlushEvents();
    table_.ClearRecordFlags([last](ByteReader& record) { return Decode(record).minute <= last; });
}

}  // namespace kelvo::VornStorage
