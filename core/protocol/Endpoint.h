#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace kelvo::VORN_NET {

inline constexpr uint16_t kDefaultPort = 2222;
inline constexpr uint32_t kLoopbackAddress = 0x7F000001;

// One end of a TCP connection over IPv4, in host byte order.
struct Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;

    // The address in dotted decimal.
    QString AddressText() const {
        return QString::asprintf("%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                                 address & 0xFF);
    }

    auto operator<=>(const Endpoint&) const = default;
};

}  // namespace kelvo::VORN_NET
