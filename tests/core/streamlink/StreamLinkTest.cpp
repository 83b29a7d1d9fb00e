#include "core/streamlink/StreamLink.h"

#include "tests/core/streamhub/TestServer.h"

namespace kelvo::test {
namespace {

class StreamLink : public TestServer {
protected:
    StreamLink() { VORN_M4_ClientStartup(); }
    ~StreamLink() override { VORN_M4_ClientCleanup(); }

    tagCLIENT_VIDEOINFO Info(uint16_t serverPort, const QString& password = kPassword) const {
        return {7,        {kLoopbackAddress, serverPort}, "ann", password, LoginKind::LightViewer,
                "viewer", clientFolder.Path("E_Map")};
    }

    static bool Reaches(ClientHandle handle, ClientState state) {
        return WaitFor([&] { return VORN_M4_ClientGetState(handle) == state; });
    }

    static SPacket NextCommand(ClientHandle handle) {
        std::optional<SPacket> packet;
        EXPECT_TRUE(WaitFor(
            [&] { return packet || (packet = VORN_M4_ClientReadLastCommandPacketByHandle(handle)); }));
        return packet.value_or(SPacket());
    }

    // Returns the connection's names at both ends.
    std::pair<ClientHandle, ConnectionId> Connect(ClientCallbacks callbacks = {}) {
        const ClientHandle handle = VORN_M4_ClientStart(Info(port), std::move(callbacks));
        EXPECT_EQ(NameOf(NextCommand(handle)), "Ack Login successed");
        return {handle, Logins().value(Logins().size() - 1)};
    }

    TempFolder clientFolder;
};

TEST_F(StreamLink, CarriesCommandsAndFramesAndFlushesOnStop) {
    const FramePtr frame = FrameFactor::CreateFrame(FrameType::Key, {42}, AsBytes(QByteArray(1 << 20, 'k')));
    std::atomic<int> frames = 0;
    std::atomic<int> waiting = 0;
    const auto onFrame = [&](int channel, const SPacket& packet) {
        frames += channel == 7 && std::ranges::equal(ReadFrame(packet)->Record(), frame->Record());
    };
    const auto [handle, id] =
        Connect({.onFrame = onFrame, .onCommandWaiting = [&](ClientHandle) { ++waiting; }});

    VORN_M4_ServerSetCaptureSwitch(id, true, 0);
    VORN_M4_ServerWriteFrame(7, *frame);
    VORN_M4_ServerCommandBehindFrames(id, Command("Behind"));
    EXPECT_EQ(NameOf(NextCommand(handle)), "Behind");
    EXPECT_EQ(frames, 1);

    EXPECT_TRUE(SendCommandPacket(handle, EncodeCommand(CommandKind::Set, "LeaveMapSetup")));
    EXPECT_TRUE(WaitFor([&] { return waiting == 2; }));
    VORN_M4_ClientStop(handle);
    EXPECT_EQ(NameOf(NextReceived(id)), "LeaveMapSetup");
    EXPECT_FALSE(SendCommandPacket(handle, "late"));
}

TEST_F(StreamLink, TellsEveryState) {
    EXPECT_EQ(VORN_M4_ClientGetState(0), ClientState::NotConnected);
    EXPECT_TRUE(Reaches(VORN_M4_ClientStart(Info(port, "wrong")), ClientState::Rejected));
    EXPECT_TRUE(Reaches(VORN_M4_ClientStart(Info(1)), ClientState::ConnectFailed));

    const ClientHandle handle = Connect().first;
    EXPECT_EQ(VORN_M4_ClientGetState(handle), ClientState::Connected);
    VORN_M4_ServerSetMaxConnections(1);
    EXPECT_TRUE(Reaches(VORN_M4_ClientStart(Info(port)), ClientState::Rejected));
    VORN_M4_ServerStop();
    EXPECT_TRUE(Reaches(handle, ClientState::ServerClosed));
    VORN_M4_ClientStop(handle);
    EXPECT_EQ(VORN_M4_ClientGetState(handle), ClientState::ClosedNormally);

    const RawListener listener;
    const ClientHandle broken = VORN_M4_ClientStart(Info(listener.Port()));
    RawSocket server = listener.Accept();
    EXPECT_EQ(ReadPacket(server).Wire(),
              LoginoutPacket({"007", "ann", kPassword, LoginKind::LightViewer, "viewer"}).Wire());
    EXPECT_EQ(VORN_M4_ClientGetState(broken), ClientState::Connecting);
    EXPECT_FALSE(SendCommandPacket(broken, "early"));
    server.Send(LoginSuccessPacket().Wire());
    EXPECT_TRUE(Reaches(broken, ClientState::Connected));
    server.Abort();
    EXPECT_TRUE(Reaches(broken, ClientState::ClosedByError));
}

TEST_F(StreamLink, StoresOnlyFilesThatWereAskedForAndAnswersForThem) {
    std::atomic<int> failures = 0;
    const auto [handle, id] = Connect({.onFileFailed = [&](const QString&) { ++failures; }});
    SendCommandPacket(handle, EncodeCommand(CommandKind::Get, "GetMapXML"));
    for (const QString picture : {"plan.bmp", "../out.bmp"})
        SendCommandPacket(handle, EncodeCommand(CommandKind::Set, "GetMapImage", picture));

    const std::pair<QString, QByteArray> files[] = {{"planted.bmp", "x"},
                                                    {"MapTree.XML", "tree"},
                                                    {"MapTree.XML", "again"},
                                                    {"plan.bmp", "plan"},
                                                    {"../out.bmp", "x"}};
    for (const auto& [name, content] : files)
        VORN_M4_ServerWriteFrameBy_sockaddr(id, FramePacket(name, content));
    for (const char* answer : {"AckGetMapXML", "AckMapImage", "AckMapImage"})
        EXPECT_EQ(NextCommand(handle).Wire(), Command(answer).Wire());

    EXPECT_EQ(clientFolder.Read("E_Map/MapTreeBak.XML"), "tree");
    EXPECT_EQ(clientFolder.Read("E_Map/MapSelect/plan.bmp"), "plan");
    EXPECT_EQ(QDir(clientFolder.Path("E_Map/MapSelect")).entryList(QDir::Files), QStringList{"plan.bmp"});
    EXPECT_FALSE(clientFolder.Has("E_Map/out.bmp"));
    EXPECT_EQ(failures, 1);
    VORN_M4_ClientStop(handle);
}

TEST_F(StreamLink, LosesNoAnswerWhileNobodyReads) {
    std::atomic<int> waiting = 0;
    VORN_M4_ServerSetBufNum(7, 3000);
    const auto [handle, id] = Connect({.onCommandWaiting = [&](ClientHandle) { ++waiting; }});
    for (int i = 0; i < 3000; ++i)
        VORN_M4_ServerCommandToClient(id, Command("Ack", i));
    ASSERT_TRUE(WaitFor([&] { return waiting > 1024; }));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(NextCommand(handle).Wire(), Command("Ack", i).Wire());
    VORN_M4_ClientStop(handle);
}

TEST_F(StreamLink, CallbackMayStopItsConnectionAndIsThenTheLast) {
    std::atomic<int> calls = 0;
    const auto stop = [&](ClientHandle handle, auto...) {
        ++calls;
        VORN_M4_ClientStop(handle);
    };
    const ClientHandle handle =
        VORN_M4_ClientStart(Info(port), {.onCommandWaiting = stop, .onStateChanged = stop});
    ASSERT_TRUE(WaitFor([&] { return notices == 1; }));  // the server has seen the end
    EXPECT_EQ(VORN_M4_ClientGetState(handle), ClientState::ClosedNormally);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kelvo::test
