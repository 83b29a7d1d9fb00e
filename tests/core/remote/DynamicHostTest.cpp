#include "core/remote/light/DynamicHost.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <future>

#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using VORN_NET::ResolveDynamicHost;

// A dynamic-DNS service on loopback that gives every request the same answer, in two pieces.
class FakeService {
public:
    explicit FakeService(QByteArray answer) : answer_(std::move(answer)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] {
                request += peer->readAll();
                if (!request.endsWith("\r\n\r\n"))
                    return;
                peer->write(answer_.left(20));
                peer->flush();
                peer->write(answer_.mid(20));
                peer->disconnectFromHost();
            });
        });
    }

    int Port() const { return server_.serverPort(); }

    QByteArray request;

private:
    QTcpServer server_;
    const QByteArray answer_;
};

// The lookup blocks; the service answers on this thread meanwhile.
std::pair<QString, int> Resolve(QString host, int port, const QString& service, int servicePort) {
    auto done = std::async(std::launch::async, [&] {
        ResolveDynamicHost(host, port, service, servicePort);
        return std::pair(host, port);
    });
    EXPECT_TRUE(WaitFor([&] { return done.wait_for(0s) == std::future_status::ready; }));
    return done.get();
}

TEST(DynamicHostTest, FollowsTheServicesRedirectAndLeavesOtherNamesToTheirLookUp) {
    FakeService service("HTTP/1.1 302 Found\r\nLocation: http://10.0.0.5:8000/\r\n\r\n");
    EXPECT_EQ(Resolve("localhost", 2222, "localhost", service.Port()), std::pair(QString("10.0.0.5"), 8000));
    EXPECT_EQ(service.request, "GET / HTTP/1.1\r\nHost:localhost\r\n\r\n");

    EXPECT_EQ(Resolve("192.168.1.20", 2222, "localhost", service.Port()),
              std::pair(QString("192.168.1.20"), 2222));
    EXPECT_EQ(Resolve("localhost", 2222, "", service.Port()), std::pair(QString("127.0.0.1"), 2222));
}

TEST(DynamicHostTest, AnAnswerWithoutARedirectChangesNothing) {
    FakeService refusing("HTTP/1.1 401 Unauthorized\r\n\r\n");
    EXPECT_EQ(Resolve("localhost", 2222, "localhost", refusing.Port()),
              std::pair(QString("localhost"), 2222));
    FakeService hostOnly("HTTP/1.1 302 Found\r\nLocation: http://10.0.0.6/\r\n\r\n");
    EXPECT_EQ(Resolve("localhost", 2222, "localhost", hostOnly.Port()), std::pair(QString("10.0.0.6"), 2222));
}

}  // namespace
}  // namespace kelvo::test
