#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {
namespace {

enum Offset : size_t { kLength = 4, kCounter1 = 8, kCounter2 = 10, kCounter3 = 12, kClass = 16, kKind = 20 };

constexpr uint32_t kLoginTypeLimit = 4;

template <BinaryField T>
T ReadAt(Bytes bytes, size_t offset) {
    ByteReader reader(bytes);
    reader.Skip(offset);
    return reader.Read<T>();
}

bool HasHeader(const SPacket& packet) {
    return size_t(packet.Wire().size()) >= SPacket::kHeaderSize;
}

}  // namespace

SPacket::SPacket() : wire_(QByteArray(kMagic).leftJustified(kPrefixSize, '\0')) {}

PacketClass SPacket::Class() const {
    return HasHeader(*this) ? ReadAt<PacketClass>(AsBytes(wire_), kClass) : PacketClass::NotSet;
}

PacketKind SPacket::Kind() const {
    return HasHeader(*this) ? ReadAt<PacketKind>(AsBytes(wire_), kKind) : PacketKind::NotSet;
}

Bytes SPacket::Payload() const {
    return HasHeader(*this) ? AsBytes(wire_).subspan(kHeaderSize) : Bytes();
}

void SPacket::Append(Bytes bytes) {
    wire_.reserve(wire_.size() + qsizetype(bytes.size()));  // no spare room: packets wait in queues
    wire_.append(QByteArrayView(bytes));
    WriteAt(kLength, uint32_t(wire_.size() - kPrefixSize));
}

CounterPacket::CounterPacket() {
    Append(std::array<uint8_t, kClass - kCounter1>{});
}

void CounterPacket::SetCounter1(uint16_t value) {
    WriteAt(kCounter1, value);
}

void CounterPacket::SetCounter2(uint16_t value) {
    WriteAt(kCounter2, value);
}

void CounterPacket::SetCounter3(uint32_t value) {
    WriteAt(kCounter3, value);
}

TypePacket::TypePacket() {
    Append(std::array<uint8_t, kHeaderSize - kClass>{});
    SetClass(PacketClass::NotSet);
    SetKind(PacketKind::NotSet);
}

TypePacket::TypePacket(PacketClass packetClass, PacketKind kind) : TypePacket() {
    SetCounter1(1);
    SetCounter2(1);
    SetCounter3(1);
    SetClass(packetClass);
    SetKind(kind);
}

void TypePacket::SetClass(PacketClass packetClass) {
    WriteAt(kClass, packetClass);
}

void TypePacket::SetKind(PacketKind kind) {
    WriteAt(kKind, kind);
}

TransportPacket::TransportPacket(const QByteArray& payload, PacketClass packetClass, PacketKind kind)
    : TypePacket(packetClass, kind) {
    Append(AsBytes(payload));
}

FramePacket::FramePacket(const tagFrame& frame, PacketKind kind) : TypePacket(PacketClass::Frame, kind) {
    Append(frame.Record());
}

FramePacket::FramePacket(const QString& fileName, const QByteArray& content)
    : TypePacket(PacketClass::File, PacketKind::Plain) {
    ByteWriter head;
    head.Write<uint32_t>(content.size()).WriteZeros(tagFrame::kHeadSize - sizeof(uint32_t));
    Append(AsBytes(head.Data() + fileName.toUtf8()));
    Append(AsBytes(content));
}

MutableFramePtr ReadFrame(const SPacket& packet) {
    ByteReader reader(packet.Payload());
    reader.Skip(sizeof(tagFrame::length));  // the packet's own length decides
    const auto type = reader.Read<FrameType>();
    const auto time = reader.Read<FileTime>();
    return reader.Ok() ? FrameFactor::CreateFrame(type, time, reader.Rest()) : nullptr;
}

bool IsValidPacketHeader(const SPacket& packet) {
    const Bytes wire = AsBytes(packet.Wire());
    return packet.Wire().contains(SPacket::kMagic) && ReadAt<uint16_t>(wire, kCounter1) != 0 &&
           ReadAt<uint16_t>(wire, kCounter2) != 0 && ReadAt<uint32_t>(wire, kCounter3) != 0;
}

bool IsValidPacketType(const SPacket& packet) {
    return IsValidPacketHeader(packet) && uint32_t(packet.Class()) < kLoginTypeLimit &&
           uint32_t(packet.Kind()) < kLoginTypeLimit;
}

std::optional<uint64_t> AnnouncedPacketSize(Bytes bytes) {
    if (bytes.size() < SPacket::kPrefixSize || !QByteArrayView(bytes).startsWith(SPacket::kMagic))
        return std::nullopt;
    return uint64_t(ReadAt<uint32_t>(bytes, kLength)) + SPacket::kPrefixSize;
}

}  // namespace kelvo::VORN_NET
