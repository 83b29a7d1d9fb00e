#pragma once

#include <QString>

namespace kelvo::VORN_NET {

// The dynamic-DNS service's web server: $KELVO_DDNS_HOST. Without it no name is asked after.
QString DynamicDnsHost();

// A dotted address stays; a name becomes its first IPv4 address; a name that leads to the dynamic-DNS
// service's own server becomes the address, and the port, that the service redirects it to. What
// cannot be found out stays as it is. Blocks for up to some 14 seconds.
void ResolveDynamicHost(QString& host, int& port, const QString& service = DynamicDnsHost(),
                        int servicePort = 80);

}  // namespace kelvo::VORN_NET
