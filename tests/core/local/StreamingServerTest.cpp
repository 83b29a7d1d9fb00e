#include "core/optolink/EventFrames.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/core/streamhub/TestServer.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class RemoteClients : public testing::Test {
protected:
    RemoteClients() {
        const RightSet viewing = RightSet::Of({Right::Network});
        UserTable users = *recorder.Store().Users();
        users.insert(users.end(), {User_Group::GroupRow("staff", RightSet::Of({Right::Setting})),
                                   {"staff", "ann", "pw", RightSet::Of({Right::Setting})},
                                   {"staff", "ben", "pw", RightSet::Of({Right::Setting})},
                                   User_Group::GroupRow("viewers", viewing),
                                   {"viewers", "ann", "pw", viewing}});
        EXPECT_TRUE(recorder.Store().SaveUserGroup(users));
        SetPort(port);
        recorder.AddCamera(0);
        recorder.Start();
    }

    void SetPort(int number) {
        recorder.Store().EditSystem([=](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = number;
        });
    }

    // Closed when the login is refused.
    RawSocket LogIn(const QString& account, const QString& password = "pw", int channel = 0,
                    LoginKind kind = LoginKind::FullClient) {
        RawSocket socket = RawSocket::Connect(port);
        socket.Send(LoginoutPacket({GetChannelId(channel), account, password, kind, "test"}).Wire());
        if (!IsLoginSuccess(ReadPacket(socket)))
            socket.Close();
        return socket;
    }

    bool WaitForConnections(size_t count) {
        return WaitFor([&] { return server.Connections().size() == count; });
    }

    uint16_t port = FreePort();
    TestRecorder recorder;
    StreamingServer& server = recorder.site->Server();
};

TEST_F(RemoteClients, OnlyANetworkUserGetsInAndHasTheRightsOfTheRowThatPassed) {
    EXPECT_FALSE(LogIn("ben").IsOpen());
    EXPECT_FALSE(LogIn("ann", "wrong").IsOpen());
    EXPECT_FALSE(LogIn("---", "---").IsOpen());
    EXPECT_FALSE(LogIn("ann", "pw", 0, LoginKind(4)).IsOpen());

    RawSocket ann = LogIn("ann");
    ASSERT_TRUE(WaitForConnections(1));
    const Connect_Info connection = server.Connections().front();
    EXPECT_EQ(connection.Account, (User_Group{"viewers", "ann", "", RightSet::Of({Right::Network})}));

    VORN_M4_ServerSetCaptureSwitch(connection.Client, true, 0);
    const FramePtr frame = ReadFrame(ReadPacket(ann));
    EXPECT_TRUE(frame && frame->IsKey());

    ann.Close();
    EXPECT_TRUE(WaitForConnections(0));
    EXPECT_EQ(recorder.LogCount("Server", "Remote User ann : Login"), 1);
    EXPECT_EQ(recorder.LogCount("Server", "Remote User ann : Logout"), 1);
}

TEST_F(RemoteClients, CommandsComeInAndNoticesGoToChannelZero) {
    QStringList seen;
    const auto note = [&](const Connect_Info& connection, const QString& what) {
        seen.append(QString::number(connection.Client.channel) + what);
    };
    QObject context;
    QObject::connect(&server, &StreamingServer::NoticeDue, &context, note);
    QObject::connect(&server, &StreamingServer::EventNoticeDue, &context,
                     [&](const Connect_Info& to) { note(to, "Event"); });
    QObject::connect(&server, &StreamingServer::CommandReceived, &context,
                     [&](const Connect_Info& from, const QByteArray& payload) { note(from, payload); });
    const RawSocket control = LogIn("ann");
    const RawSocket video = LogIn("ann", "pw", 3, LoginKind::LightViewer);
    ASSERT_TRUE(WaitForConnections(2));

    video.Send(TransportPacket("Frame", PacketClass::Frame).Wire() + TransportPacket("Command").Wire());
    ASSERT_TRUE(WaitFor([&] { return !seen.isEmpty(); }));
    server.QueueClientNotice("Notice");
    recorder.Send(1, optolink::MotionFrame({}, true));
    server.SetRemoteEventSwitch(true);
    recorder.Send(1, optolink::MotionFrame({}, false));
    EXPECT_THAT(seen, ElementsAre("3Command", "0Notice", "0Event"));
}

TEST_F(RemoteClients, ADeletedUserIsToldAndLosesEveryConnection) {
    const RawSocket control = LogIn("ann");
    const RawSocket video = LogIn("ann", "pw", 3);
    const RawSocket admin = LogIn("admin", TestRecorder::kAdminPassword);
    ASSERT_TRUE(WaitForConnections(3));

    UserTable users = *recorder.Store().Users();
    std::erase_if(users, [](const User_Group& row) { return row.User == "ann"; });
    ASSERT_TRUE(recorder.site->Accounts().Save(users));

    EXPECT_EQ(NameOf(ReadPacket(control)), "ServerReqDeleteConnection");
    EXPECT_TRUE(control.ReachesEnd());
    EXPECT_TRUE(video.ReachesEnd());
    EXPECT_TRUE(WaitForConnections(1));
    EXPECT_TRUE(server.IsRemoteUserConnected("admin"));
}

TEST_F(RemoteClients, FollowsThePortAndTellsOfOneThatIsTaken) {
    const RawSocket before = LogIn("ann");
    ASSERT_TRUE(WaitForConnections(1));
    const RawListener taken;
    SetPort(taken.Port());
    EXPECT_TRUE(server.EnableStreamingServer(true).Message().contains("has been used already"));
    EXPECT_TRUE(before.ReachesEnd());
    EXPECT_TRUE(server.Connections().empty());

    SetPort(port = FreePort());
    EXPECT_TRUE(server.EnableStreamingServer(true));
    EXPECT_TRUE(LogIn("ann").IsOpen());
}

}  // namespace
}  // namespace kelvo::test
