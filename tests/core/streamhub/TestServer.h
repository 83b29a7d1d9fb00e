#pragma once

#include "core/protocol/CommandPayload.h"
#include "core/streamhub/StreamHub.h"
#include "tests/support/Sockets.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {

using namespace VORN_NET;

inline constexpr char kPassword[] = "secret";

inline SPacket Command(std::string_view name, const auto&... values) {
    return TransportPacket(EncodeCommand(CommandKind::Answer, name, values...));
}

inline std::string NameOf(const SPacket& packet) {
    return std::string(ReadCommandName(packet.Payload()));
}

// Empty at the connection's end.
inline SPacket ReadPacket(const RawSocket& socket) {
    const QByteArray prefix = socket.Read(SPacket::kPrefixSize);
    const auto size = AnnouncedPacketSize(AsBytes(prefix));
    return SPacket(size ? prefix + socket.Read(*size - prefix.size()) : prefix);
}

// The running server, with callbacks that stand for a recorder.
class TestServer : public testing::Test {
protected:
    struct Peer {
        RawSocket socket;
        ConnectionId id;
    };

    void SetUp() override {
        VORN_M4_ServerSetCheckIPCallBack(nullptr);
        VORN_M4_ServerSetCheckPasswordCallBack(
            [](const ConnectionId&, const LoginRequest& request) { return request.password == kPassword; });
        VORN_M4_ServerSetConnectChangingCallback(
            [this](const ConnectionId& id, bool connected, const QString&) {
                const std::lock_guard lock(mutex_);
                (connected ? logins_ : logouts_) << id;
            });
        VORN_M4_ServerSetCommandWaitingCallBack([this](const ConnectionId&) { ++notices; });
        VORN_M4_ServerSetUploadCallBacks([this](const ConnectionId&) { return mayUpload; },
                                         [this](const ConnectionId&, const QString&) { ++failedUploads; });
        Restart();
    }
    void TearDown() override { VORN_M4_ServerStop(); }

    void Restart(std::chrono::milliseconds loginTimeout = 1min) {
        VORN_M4_ServerStop();
        port = FreePort();
        VORN_M4_ServerSetNetPort(port, port);
        VORN_M4_ServerStart({36, folder.Path("E_Map"), loginTimeout});
    }

    static QByteArray LoginBytes(const QString& channelId, const QString& password = kPassword) {
        return LoginoutPacket({channelId, "ann", password, LoginKind::FullClient, "test"}).Wire();
    }

    Peer LogIn(int channel = 0) {
        RawSocket socket = RawSocket::Connect(port, 16 * 1024);
        socket.Send(LoginBytes(GetChannelId(channel)));
        EXPECT_EQ(NameOf(ReadPacket(socket)), "Ack Login successed");
        return {std::move(socket), Logins().value(Logins().size() - 1)};
    }

    static SPacket NextReceived(const ConnectionId& id) {
        SPacket packet;
        EXPECT_TRUE(WaitFor([&] {
            return packet.Class() != PacketClass::NotSet || VORN_M4_ServerReadLastCommand(id, packet);
        }));
        return packet;
    }

    QList<ConnectionId> Logins() const {
        const std::lock_guard lock(mutex_);
        return logins_;
    }
    QList<ConnectionId> Logouts() const {
        const std::lock_guard lock(mutex_);
        return logouts_;
    }

    TempFolder folder;
    uint16_t port = 0;
    std::atomic<int> notices = 0;
    bool mayUpload = true;
    int failedUploads = 0;

private:
    mutable std::mutex mutex_;
    QList<ConnectionId> logins_;
    QList<ConnectionId> logouts_;
};

}  // namespace kelvo::test
