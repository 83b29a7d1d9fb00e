#include "tests/core/streamhub/TestServer.h"

namespace kelvo::test {
namespace {

using ServerLogin = TestServer;

QByteArray LoginPacket(const QByteArray& payload, int kind = 1) {
    return "Vorn" + ByteWriter().Write<uint32_t>(16 + payload.size()).Data() +
           QByteArray::fromHex("0100 0100 01000000 01000000") + ByteWriter().Write<uint32_t>(kind).Data() +
           payload;
}

// What the answer to a channel-count query appends, with 36 channels.
const QByteArray kCountFields = "<CHANNELID>36</CHANNELID><ACCOUNT></ACCOUNT><PWD></PWD><REMOTEID>" +
                                QByteArray(4, '\0') + "</REMOTEID><REMOTENAME></REMOTENAME>";

TEST_F(ServerLogin, RefusalsAndTheCountAreAnsweredAndClosed) {
    const QByteArray& count = kCountFields;
    const QByteArray notALogin = LoginPacket("fLogin information error");
    const std::pair<QByteArray, QByteArray> cases[] = {
        {LoginBytes("000", "wrong"), LoginPacket("fCheck PW failed")},
        {LoginBytes("036"), LoginPacket("fCheck Channel ID failed")},
        {LoginBytes("35"), LoginPacket("fCheck Channel ID failed")},
        {LoginoutPacket({}).Wire(), LoginPacket(count, 3)},
        {LoginPacket("kept", 2), LoginPacket("kept" + count, 3)},
        {LoginPacket("", 0), notALogin},
        {LoginPacket("", 4), notALogin},
        {LoginBytes("000").replace(8, 1, QByteArray(1, '\0')), notALogin},
        {Command("GetMaxChannels").Wire(), notALogin},
        {SPacket().Wire(), notALogin},
        {"Vorn\xFF\xFF\xFF\xFF", notALogin},
        {"GET / HTTP/1.0\r\n\r\n", notALogin},
    };
    for (const auto& [request, answer] : cases) {
        const RawSocket socket = RawSocket::Connect(port);
        socket.Send(request);
        EXPECT_EQ(ReadPacket(socket).Wire(), answer) << request.toHex().data();
        EXPECT_TRUE(socket.ReachesEnd());
    }
    EXPECT_TRUE(Logins().empty());
}

TEST_F(ServerLogin, ALargeAnswerReachesASlowPeerWhole) {
    const QByteArray kept(60'000, 'x');
    const RawSocket slow = RawSocket::Connect(port, 4096, 536);
    slow.Send(LoginPacket(kept, 2));

    // Logins are answered one after another, so once this one is answered the slow peer's answer has
    // been handed over, and its connection closed if the server does not wait for the peer.
    ASSERT_TRUE(WaitFor([&] { return slow.Waiting() > 0; }));
    const RawSocket other = RawSocket::Connect(port);
    other.Send(LoginoutPacket({}).Wire());
    ReadPacket(other);

    const QByteArray answer = ReadPacket(slow).Wire();
    EXPECT_EQ(answer.size(), LoginPacket(kept + kCountFields, 3).size());
    EXPECT_TRUE(answer == LoginPacket(kept + kCountFields, 3));
    EXPECT_TRUE(slow.ReachesEnd());
}

TEST_F(ServerLogin, BothChecksAnswerAndNoPasswordCheckAdmitsNobody) {
    VORN_M4_ServerSetCheckIPCallBack(
        [](const ConnectionId& id) { return id.peer.AddressText() != "127.0.0.1"; });
    VORN_M4_ServerSetCheckPasswordCallBack(nullptr);
    LogIn();  // the running server keeps its callbacks
    Restart();

    const RawSocket socket = RawSocket::Connect(port);
    socket.Send(LoginBytes("000"));
    EXPECT_EQ(ReadPacket(socket).Wire(), LoginPacket("fCheck IP failed"));
    EXPECT_EQ(ReadPacket(socket).Wire(), LoginPacket("fCheck IP failedfCheck PW failed"));
    EXPECT_TRUE(socket.ReachesEnd());
}

TEST_F(ServerLogin, ArrivesInPiecesAndIsAnsweredBeforeAnythingElse) {
    VORN_M4_ServerSetConnectChangingCallback(
        [](const ConnectionId& id, bool connected, const QString& account) {
            if (connected)
                VORN_M4_ServerCommandToClient(id, Command("Hello", account, id.channel));
        });
    Restart();

    const RawSocket socket = RawSocket::Connect(port);
    const QByteArray bytes = LoginBytes("035") + Command("Early").Wire();
    for (const QByteArray& piece : {bytes.first(5), bytes.sliced(5, 40), bytes.sliced(45)}) {
        LogIn();  // by now the server has seen the piece before
        socket.Send(piece);
    }
    EXPECT_EQ(ReadPacket(socket).Wire(), LoginPacket(QByteArray("a\x13\0", 3) + "Ack Login successed"));
    EXPECT_EQ(ReadPacket(socket).Wire(), Command("Hello", QString("ann"), 35).Wire());
    EXPECT_TRUE(WaitFor([&] { return notices == 4; }));  // three others gone, and the early command
    EXPECT_EQ(VORN_M4_ServerGetChClientNum(35), 1);
}

TEST_F(ServerLogin, SilentPeersAreTimedOutAndCannotKeepOthersOut) {
    std::vector<RawSocket> silent;
    VORN_M4_ServerSetMaxConnections(3600);  // for the descriptors
    for (int i = 0; i < 600; ++i)
        silent.push_back(RawSocket::Connect(port));
    LogIn();
    EXPECT_TRUE(silent.front().ReachesEnd());

    Restart(50ms);
    const RawSocket slow = RawSocket::Connect(port);
    slow.Send(LoginBytes("000").first(30));
    EXPECT_EQ(ReadPacket(slow).Wire(), LoginPacket("fLogin information error"));
    EXPECT_TRUE(slow.ReachesEnd());
}

TEST_F(ServerLogin, LimitHoldsForThoseWhoConnectedInTime) {
    VORN_M4_ServerSetMaxConnections(1);
    const RawSocket early = RawSocket::Connect(port);
    const Peer admitted = LogIn();
    early.Send(LoginBytes("001"));
    EXPECT_TRUE(early.ReachesEnd());
    EXPECT_TRUE(RawSocket::Connect(port).ReachesEnd());
    EXPECT_EQ(VORN_M4_ServerGetClientNum(), 1);
}

TEST_F(ServerLogin, PortChangeAnswersFirstReportsEveryoneAndFitsFourFullClients) {
    const Peer old = LogIn();
    const uint16_t oldPort = port;
    VORN_M4_ServerCommandToClient(old.id, Command("AckSetSystemSet"));
    Restart();
    VORN_M4_ServerSetMaxConnections(3600);
    EXPECT_EQ(NameOf(ReadPacket(old.socket)), "AckSetSystemSet");
    EXPECT_TRUE(old.socket.ReachesEnd());
    EXPECT_EQ(Logouts(), QList{old.id});
    EXPECT_TRUE(port == oldPort || !RawSocket::Connect(oldPort).IsOpen());

    std::vector<Peer> peers;
    for (int i = 0; i < 4 * 37; ++i)
        peers.push_back(LogIn(i % 37 % 36));
    EXPECT_EQ(VORN_M4_ServerGetClientNum(), 148);
    EXPECT_EQ(VORN_M4_ServerCheckStreamQueueSize(old.id), -1);
}

TEST_F(ServerLogin, TakenPortFailsTheStartAndOwnPortIsFreeAtOnce) {
    const Peer peer = LogIn();
    VORN_M4_ServerStop();
    VORN_M4_ServerStart({36});
    LogIn();
    VORN_M4_ServerStop();

    const RawListener other;
    VORN_M4_ServerSetNetPort(other.Port(), 0);
    EXPECT_THAT([] { VORN_M4_ServerStart({36}); },
                testing::ThrowsMessage<std::runtime_error>("BIND SOCKET_ERROR"));
    EXPECT_EQ(VORN_M4_ServerGetClientNum(), 0);
}

}  // namespace
}  // namespace kelvo::test
