#include "core/protocol/SPacketSpliter.h"

namespace kelvo::VORN_NET {

void SPacketSpliter::Append(Bytes received) {
    buffer_.append(QByteArrayView(received));
}

std::optional<SPacket> SPacketSpliter::Split() {
    DropGarbage();
    const auto size = AnnouncedPacketSize(AsBytes(buffer_));
    if (!size || *size > uint64_t(buffer_.size()) || IsOversized())
        return std::nullopt;
    if (*size == uint64_t(buffer_.size()))
        return SPacket(std::exchange(buffer_, {}));  // no copy, and a quiet connection holds no memory

    SPacket packet(buffer_.first(qsizetype(*size)));
    buffer_.remove(0, qsizetype(*size));
    return packet;
}

bool SPacketSpliter::IsOversized() const {
    return AnnouncedPacketSize(AsBytes(buffer_)) > SPacket::kMaxSize;
}

void SPacketSpliter::DropGarbage() {
    const qsizetype magic = buffer_.indexOf(SPacket::kMagic);
    if (magic > 0)
        buffer_.remove(0, magic);
    else if (magic < 0)
        buffer_ = buffer_.right(std::strlen(SPacket::kMagic) - 1);  // may be the start of a magic
}

}  // namespace kelvo::VORN_NET
