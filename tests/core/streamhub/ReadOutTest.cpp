#include <QDirIterator>

#include "tests/core/streamhub/TestServer.h"

namespace kelvo::test {
namespace {

class ReadOut : public TestServer {
protected:
    bool IsReportedGone(const ConnectionId& id) {
        return WaitFor([&] {
            SPacket packet;
            EXPECT_FALSE(VORN_M4_ServerReadLastCommand(id, packet));
            return Logouts().contains(id);
        });
    }

    static void Upload(const Peer& peer, const SPacket& packet) {
        peer.socket.Send(packet.Wire());
        EXPECT_EQ(NextReceived(peer.id).Wire(), packet.Wire());
    }

    QMap<QString, QByteArray> Files() const {
        QMap<QString, QByteArray> files;
        for (QDirIterator file(folder.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             file.hasNext();) {
            const QString name = QDir(folder.Path()).relativeFilePath(file.next());
            files[name] = folder.Read(name);
        }
        return files;
    }
};

TEST_F(ReadOut, NoCommandIsLostToAFullQueueOrToTheEnd) {
    Peer peer = LogIn();
    QByteArray burst;
    for (int i = 0; i < 1000; ++i)
        burst += Command("Set", i).Wire() + "junk";
    peer.socket.Send(burst);
    peer.socket.Close();
    ASSERT_TRUE(WaitFor([&] { return notices >= 129; }));
    EXPECT_EQ(notices, 129);

    for (int i = 0; i < 1000; ++i) {
        SPacket packet;
        ASSERT_TRUE(WaitFor([&] { return notices > i; }));
        ASSERT_TRUE(VORN_M4_ServerReadLastCommand(peer.id, packet));
        ASSERT_EQ(packet.Wire(), Command("Set", i).Wire());
    }
    EXPECT_TRUE(IsReportedGone(peer.id));
    EXPECT_TRUE(WaitFor([&] { return notices == 1001; }));
}

TEST_F(ReadOut, LargePacketsWaitInTheSocketWhileTheRecorderIsBehind) {
    const Peer peer = LogIn();
    const SPacket upload = FramePacket("plan.bmp", QByteArray(40 << 20, 'p'));
    std::atomic<int> sent = 0;
    std::jthread sender([&] {
        for (int i = 0; i < 3; ++i)
            sent += peer.socket.Send(upload.Wire());
    });
    ASSERT_TRUE(WaitFor([&] { return notices >= 2; }));
    EXPECT_FALSE(WaitFor([&] { return sent == 3 || notices > 2; }, 500ms));

    mayUpload = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NextReceived(peer.id).Wire(), upload.Wire());
    sender.join();
    EXPECT_EQ(sent, 3);
}

TEST_F(ReadOut, KilledAndOversizedPeersAreReportedOnceAndHarmNobody) {
    Peer killed = LogIn();
    const Peer oversized = LogIn();
    const Peer bystander = LogIn();
    killed.socket.Send(Command("Cut").Wire().first(26));
    killed.socket.Abort();
    oversized.socket.Send("Vorn\xF8\xFF\xFF\xFF");
    EXPECT_TRUE(oversized.socket.ReachesEnd());

    for (const ConnectionId& id : {killed.id, oversized.id, killed.id}) {
        EXPECT_TRUE(IsReportedGone(id));
        EXPECT_FALSE(VORN_M4_ServerCommandToClient(id, Command("Late")));
    }
    EXPECT_EQ(Logouts(), (QList{killed.id, oversized.id}));
    bystander.socket.Send(Command("Here").Wire());
    EXPECT_EQ(NameOf(NextReceived(bystander.id)), "Here");
}

TEST_F(ReadOut, DisconnectSendsTheNoticeAndForgetsTheRequests) {
    const Peer peer = LogIn();
    peer.socket.Send(Command("SetUserGroup").Wire());
    ASSERT_TRUE(WaitFor([&] { return notices == 1; }));
    SendReplyPacket(peer.id, EncodeCommand(CommandKind::Answer, "ServerReqDeleteConnection"));
    VORN_M4_ServerDisconnect(peer.id);

    EXPECT_EQ(NameOf(ReadPacket(peer.socket)), "ServerReqDeleteConnection");
    EXPECT_TRUE(peer.socket.ReachesEnd());
    EXPECT_TRUE(WaitFor([&] { return notices == 2; }));
    EXPECT_TRUE(IsReportedGone(peer.id));
}

TEST_F(ReadOut, UploadsLandInTheMapFoldersAheadOfCommands) {
    const Peer peer = LogIn();
    peer.socket.Send(Command("SetMapXML").Wire() + FramePacket("MapTree.XML", "first").Wire());
    ASSERT_TRUE(WaitFor([&] { return notices == 2; }));
    EXPECT_EQ(NextReceived(peer.id).Class(), PacketClass::File);
    EXPECT_EQ(NameOf(NextReceived(peer.id)), "SetMapXML");

    const QByteArray large(3 << 20, 'p');
    Upload(peer, FramePacket("../other.xml.old", "tree"));
    Upload(peer, FramePacket("sub\\plan.bmp", large));
    Upload(peer, FramePacket("../../up.jpg", ""));
    Upload(peer, FramePacket(QString("C:é.jpg") + QChar(0) + "/x", "e"));
    EXPECT_TRUE(Files() == (QMap<QString, QByteArray>{{"E_Map/MapTreeBak.XML", "tree"},
                                                      {"E_Map/MapSelect/plan.bmp", large},
                                                      {"E_Map/MapSelect/up.jpg", ""},
                                                      {"E_Map/MapSelect/é.jpg", "e"}}));
    EXPECT_EQ(failedUploads, 0);
}

TEST_F(ReadOut, BadOrForbiddenUploadsWriteNothing) {
    const Peer peer = LogIn();
    folder.Write("E_Map/MapSelect/taken.bmp/inner", "old");
    SPacket falseSize = FramePacket("a.bmp", "xy");
    falseSize.WriteAt(24, uint32_t(8));
    const SPacket bad[] = {falseSize,
                           TransportPacket("short", PacketClass::File),
                           FramePacket(".", "x"),
                           FramePacket("a/..", "x"),
                           FramePacket("sub\\", "x"),
                           FramePacket("taken.bmp", "x")};
    for (const SPacket& packet : bad)
        Upload(peer, packet);
    EXPECT_EQ(failedUploads, std::ssize(bad));

    mayUpload = false;
    Upload(peer, FramePacket("plan.bmp", "x"));
    EXPECT_EQ(Files().keys(), QStringList{"E_Map/MapSelect/taken.bmp/inner"});
}

}  // namespace
}  // namespace kelvo::test
