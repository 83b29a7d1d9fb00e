#pragma once

#include <QString>
#include <optional>

#include "core/protocol/Endpoint.h"

namespace kelvo {

// A recorder's address as a server list names it.
struct HostAndPort {
    QString host;  // a dotted address or a host name
    int port = 0;

    bool operator==(const HostAndPort&) const = default;
};

// Where a dynamic-DNS service answers for the names that it hands out.
struct DynamicDnsService {
    QString host;  // empty: names are looked up as they are
    uint16_t port = 80;

    // From KELVO_DDNS_HOST.
    static DynamicDnsService FromEnvironment();
};

// Turns a name into a dotted address. A name that leads to the service's own web server is asked of
// that server, whose redirect gives the recorder's address and perhaps its port. What cannot be resolved
// stays as typed. Waits for name servers and peers, so it belongs on a worker thread.
HostAndPort ResolveDynamicHost(const HostAndPort& typed, const DynamicDnsService& service);

// The address of a dotted or looked-up host; nothing when there is none.
std::optional<VORN_NET::Endpoint> EndpointOf(const HostAndPort& resolved);

// For the answer of the service: the target of its redirect, if it has one.
std::optional<HostAndPort> ReadRedirect(const QByteArray& answer, int port);

}  // namespace kelvo
