#pragma once

#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

// Cuts packets out of one connection's bytes. Whatever lies before a magic is dropped.
class SPacketSpliter {
public:
    void Append(Bytes received);
    // The next whole packet, if there is one.
    std::optional<SPacket> Split();
    // Whether Split() has stopped at a packet beyond SPacket::kMaxSize. There is no way on from there.
    bool IsOversized() const;

private:
    void DropGarbage();

    QByteArray buffer_;
};

}  // namespace kelvo::VORN_NET
