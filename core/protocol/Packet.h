#pragma once

#include <optional>

#include "core/foundation/Frame.h"

namespace kelvo::VORN_NET {

enum class PacketClass : uint32_t { Login = 1, Frame = 2, Command = 3, File = 5, NotSet = 0xFFFFFFFF };

enum class PacketKind : uint32_t {
    Login = 1,
    ChannelCount = 3,
    Plain = 4,  // commands and files
    LiveFrame = 5,
    PlaybackFrame = 6,
    NotSet = 0xFFFFFFFF,
};

// The bytes of one packet as they travel; docs/protocol.md has the layout. Copies share the bytes.
// The subclasses only build: they add no data, so any of them may be kept as an SPacket.
class SPacket {
public:
    static constexpr char kMagic[] = "Vorn";
    static constexpr size_t kPrefixSize = 8;  // magic and length
    static constexpr size_t kHeaderSize = 24;
    // A peer that announces more is cut off.
    static constexpr size_t kMaxSize = 64 << 20;

    SPacket();
    // Takes received bytes as they are.
    explicit SPacket(QByteArray wire) : wire_(std::move(wire)) {}

    const QByteArray& Wire() const { return wire_; }
    // A packet too short for its header has no class, no kind and no payload.
    PacketClass Class() const;
    PacketKind Kind() const;
    Bytes Payload() const;

    // Keeps the length field current.
    void Append(Bytes bytes);
    // False, and no change, when the packet is too short.
    template <BinaryField T>
    bool WriteAt(size_t offset, T value) {
        if (offset + sizeof value > size_t(wire_.size()))
            return false;
        std::memcpy(wire_.data() + offset, &value, sizeof value);
        return true;
    }

private:
    QByteArray wire_;
};

class CounterPacket : public SPacket {
public:
    CounterPacket();
    void SetCounter1(uint16_t value);
    void SetCounter2(uint16_t value);
    void SetCounter3(uint32_t value);
};

class TypePacket : public CounterPacket {
public:
    TypePacket();
    // A header that is ready to be sent.
    TypePacket(PacketClass packetClass, PacketKind kind);
    void SetClass(PacketClass packetClass);
    void SetKind(PacketKind kind);
};

// A command, an answer or a notice; see EncodeCommand().
class TransportPacket : public TypePacket {
public:
    explicit TransportPacket(const QByteArray& payload, PacketClass packetClass = PacketClass::Command,
                             PacketKind kind = PacketKind::Plain);
};

class FramePacket : public TypePacket {
public:
    FramePacket(const tagFrame& frame, PacketKind kind);
    // A whole file.
    FramePacket(const QString& fileName, const QByteArray& content);
};

// The frame in a frame packet; null when the packet is too short for one.
MutableFramePtr ReadFrame(const SPacket& packet);

// The magic is there and no counter is 0.
bool IsValidPacketHeader(const SPacket& packet);
// Also class and kind are below 4, which among the packets in use holds only for those of the login.
bool IsValidPacketType(const SPacket& packet);

// The size of the whole packet that `bytes` begin; nothing unless they begin with magic and length.
std::optional<uint64_t> AnnouncedPacketSize(Bytes bytes);

}  // namespace kelvo::VORN_NET
