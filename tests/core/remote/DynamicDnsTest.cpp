#include <future>

#include "core/remote/site/DynamicDns.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

TEST(DynamicDns, ReadsTheTargetOfTheRedirect) {
    const struct {
        QByteArray answer;
        std::optional<HostAndPort> target;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.5:8000/\r\n\r\n", HostAndPort{"10.0.0.5", 8000}},
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.5/\r\n\r\n", HostAndPort{"10.0.0.5", 2222}},
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.5:x/\r\n", HostAndPort{"10.0.0.5", 0}},
        {"HTTP/1.1 401 Unauthorized\r\n\r\n", std::nullopt},
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.5:8000", std::nullopt},
    };
    for (const auto& [answer, target] : cases)
        EXPECT_EQ(ReadRedirect(answer, 2222), target) << answer.toStdString();
}

TEST(DynamicDns, AddressesAndPlainNamesNeedNoService) {
    const DynamicDnsService none;
    EXPECT_EQ(ResolveDynamicHost({"192.168.1.20", 2222}, none), (HostAndPort{"192.168.1.20", 2222}));
    EXPECT_EQ(ResolveDynamicHost({"localhost", 2222}, none), (HostAndPort{"127.0.0.1", 2222}));
    EXPECT_EQ(EndpointOf({"127.0.0.1", 2222}), (VORN_NET::Endpoint{VORN_NET::kLoopbackAddress, 2222}));
    EXPECT_EQ(EndpointOf({"no-such-host.invalid", 2222}), std::nullopt);
    EXPECT_EQ(EndpointOf({"127.0.0.1", 70000}), std::nullopt);
}

TEST(DynamicDns, FollowsTheServicesRedirectAcrossPieces) {
    const RawListener service;
    auto answered = std::async(std::launch::async, [&] {
        const RawSocket peer = service.Accept();
        QByteArray request;
        while (!request.endsWith("\r\n\r\n"))
            request += peer.Read(1);
        peer.Send("HTTP/1.1 302 Found\r\nLocation: http://127.0.");
        peer.Send("0.5:8000/\r\n\r\n");
        return request;
    });
    const HostAndPort resolved = ResolveDynamicHost({"localhost", 2222}, {"localhost", service.Port()});
    EXPECT_EQ(answered.get(), "GET / HTTP/1.1\r\nHost:localhost\r\n\r\n");
    EXPECT_EQ(resolved, (HostAndPort{"127.0.0.5", 8000}));
}

}  // namespace
}  // namespace kelvo::test
