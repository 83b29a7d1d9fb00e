#include "core/storage/format/DataFileIndex.h"

namespace kelvo::VornStorage {
namespace {

constexpr uint32_t kStartMarker = 0x48584449;  // "IDXH"
constexpr uint32_t kEndMarker = 0x45584449;    // "IDXE"
constexpr uint32_t kTrailer = 0xFFFFFFFF;
constexpr size_t kMarkerSize = 4;
constexpr size_t kTailSize = 8;  // the length and the trailer
constexpr size_t kSectionHeadSize = 4;
constexpr size_t kEntrySize = 8;
// Far above any real index, and too small to hurt when a damaged length asks for it.
constexpr uint32_t kMaxLength = 64 << 20;

constexpr int kMinuteShift = 2;
constexpr int kSecondShift = 12;
constexpr int kMillisecondShift = 22;
constexpr uint32_t kFieldMask = 0x3FF;

uint32_t Pack(const GOPIndexField& entry) {
    const auto ms = uint32_t(entry.inHour.count());
    return uint32_t(entry.isSystem) | ms / 60000 << kMinuteShift | ms / 1000 % 60 << kSecondShift |
           ms % 1000 << kMillisecondShift;
}

GOPIndexField ReadEntry(ByteReader& reader) {
    const auto packed = reader.Read<uint32_t>();
    return {.isSystem = (packed & 1) != 0,
            .inHour = std::chrono::minutes(packed >> kMinuteShift & kFieldMask) +
                      std::chrono::seconds(packed >> kSecondShift & kFieldMask) +
                      std::chrono::milliseconds(packed >> kMillisecondShift),
            .offset = reader.Read<uint32_t>()};
}

void ReadSection(ByteReader& reader, TimeCode minute, DataFileIndex& index) {
    const auto channel = reader.Read<uint16_t>();
    if (!index.channels.empty() && channel <= index.channels.rbegin()->first)
        return reader.Fail();
    for (auto count = reader.Read<uint16_t>(); count > 0; --count) {
        const GOPIndexField entry = ReadEntry(reader);
        if (entry.offset >= index.offset || entry.inHour / 1min != MinuteOfDay(minute) % 60)
            return reader.Fail();
        index.channels[channel].push_back(entry);
    }
}

}  // namespace

std::optional<DataFileIndex> DataFileIndex::Read(const File& file, TimeCode minute) {
    const uint64_t size = file.Size();
    if (size < kTailSize || size > UINT32_MAX)
        return std::nullopt;
    const QByteArray tail = file.ReadAt(size - kTailSize, kTailSize);
    ByteReader tailReader(AsBytes(tail));
    const auto length = tailReader.Read<uint32_t>();
    if (tailReader.Read<uint32_t>() != kTrailer || length > std::min<uint64_t>(size - kTailSize, kMaxLength))
        return std::nullopt;

    DataFileIndex index{.offset = uint32_t(size - kTailSize - length)};
    const QByteArray block = file.ReadAt(index.offset, length);
    ByteReader reader(AsBytes(block));
    if (reader.Read<uint32_t>() != kStartMarker)
        return std::nullopt;
    while (reader.Rest().size() > kMarkerSize)
        ReadSection(reader, minute, index);
    reader.Skip(kMarkerSize);
    return reader.Ok() ? std::optional(std::move(index)) : std::nullopt;
}

QByteArray DataFileIndex::Encode() const {
    ByteWriter writer;
    writer.Write<uint32_t>(kStartMarker);
    for (const auto& [channel, entries] : channels) {
        writer.Write<uint16_t>(channel).Write<uint16_t>(uint16_t(entries.size()));
        for (const GOPIndexField& entry : entries)
            writer.Write<uint32_t>(Pack(entry)).Write<uint32_t>(entry.offset);
    }
    writer.Write<uint32_t>(kEndMarker);
    return writer.Write<uint32_t>(uint32_t(writer.Data().size())).Write<uint32_t>(kTrailer).Data();
}

uint64_t DataFileIndex::EncodedSize() const {
    uint64_t size = 2 * kMarkerSize + kTailSize;
    for (const auto& [channel, entries] : channels)
        size += kSectionHeadSize + entries.size() * kEntrySize;
    return size;
}

}  // namespace kelvo::VornStorage
