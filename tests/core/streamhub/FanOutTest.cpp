#include "tests/core/streamhub/TestServer.h"

namespace kelvo::test {
namespace {

// Frames are written as letters; a digit behind a letter tells frames of one type apart.
const std::map<char, FrameType> kTypes = {
    {'K', FrameType::Key},   {'P', FrameType::Predicted}, {'B', FrameType::Bidirectional},
    {'A', FrameType::Audio}, {'M', FrameType::Motion},    {'S', FrameType::System},
    {'L', FrameType::Alarm}, {'D', FrameType::Detection},
};

FramePtr Frame(const QByteArray& label) {
    return FrameFactor::CreateFrame(kTypes.at(label[0]), {}, AsBytes(label));
}

class FanOut : public TestServer {
protected:
    // Returns the number of refusals.
    static int Write(const QByteArray& labels, int channel = 0) {
        int refused = 0;
        for (const QByteArray& label : labels.split(' '))
            refused += VORN_M4_ServerWriteFrame(channel, *Frame(label));
        return refused;
    }

    // Everything that was queued for the peer so far, as labels and command names.
    static QByteArray Received(const Peer& peer) {
        QByteArrayList labels;
        const auto readOne = [&] {
            const SPacket packet = ReadPacket(peer.socket);
            if (packet.Class() == PacketClass::Frame)
                labels << ToByteArray(ReadFrame(packet)->Data());
            else if (packet.Class() == PacketClass::File)
                labels << "file";
            else if (packet.Class() == PacketClass::Command && NameOf(packet) != "End")
                labels << NameOf(packet).c_str();
            else
                return false;
            return true;
        };
        while (!VORN_M4_ServerCommandBehindFrames(peer.id, Command("End")) && readOne()) {
        }
        while (readOne()) {
        }
        return labels.join(' ');
    }

    // Leaves the server in the middle of a packet that the peer's socket cannot take, as "file".
    static void Stall(const Peer& peer) {
        VORN_M4_ServerWriteFrameBy_sockaddr(peer.id, FramePacket("big", QByteArray(8 << 20, 'x')));
        ASSERT_TRUE(WaitFor([&] { return VORN_M4_ServerCheckStreamQueueSize(peer.id) == 0; }));
    }
};

TEST_F(FanOut, EachConnectionGetsWhatItsSwitchesAskFor) {
    struct Case {
        bool video;
        int mode;
        bool audio;
        const char* expected;
    };
    const Case cases[] = {
        {true, 0, false, "S M K1 P1 B1 L K2 P2 D K3 K4 P4"},
        {true, 0, true, "S A M K1 P1 B1 L K2 P2 D K3 A K4 P4"},
        {true, 1, false, "S M K1 L K2 D K3 K4"},
        {true, 2, false, "M L D K3"},
        {true, 3, true, "A M K1 L D K3 A"},
        {false, 0, true, "A D A"},
        {false, 0, false, "D"},
    };
    std::vector<Peer> peers;
    for (const Case& c : cases) {
        peers.push_back(LogIn(5));
        VORN_M4_ServerSetCaptureSwitch(peers.back().id, c.video, c.mode);
        VORN_M4_ServerSetAudioSwitch(peers.back().id, c.audio);
    }
    Write("K9 D", 4);
    Write("K9", 36);
    EXPECT_EQ(Write("S A M P0 K1 P1 B1 L K2 P2 D K3 A K4 P4", 5), 0);

    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(Received(peers[i]), cases[i].expected);
}

// An event counts in the pacing of the pictures, but is never itself left out, neither its start nor
// its end.
TEST_F(FanOut, EveryEventPassesWhateverThePacing) {
    struct Case {
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {1, "K1 M1 K2 L1 K3 M0 L0 K4 K5"},
        {2, "M1 L1 M0 L0 K4"},
        {3, "M1 K2 L1 M0 L0 K5"},
    };
    std::vector<Peer> peers;
    for (const Case& c : cases) {
        peers.push_back(LogIn());
        VORN_M4_ServerSetCaptureSwitch(peers.back().id, true, c.mode);
    }
    EXPECT_EQ(Write("K1 P1 M1 K2 L1 P2 K3 M0 L0 K4 P4 K5"), 0);
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(Received(peers[i]), cases[i].expected) << "mode " << cases[i].mode;
}

TEST_F(FanOut, FullStreamResumesOnlyAtAKeyFrame) {
    const Peer peer = LogIn();
    VORN_M4_ServerSetCaptureSwitch(peer.id, true, 1);
    Write("K1 P1");
    VORN_M4_ServerSetCaptureSwitch(peer.id, true, 0);
    VORN_M4_ServerWriteFrameBy_sockaddr(peer.id, FramePacket(*Frame("S"), PacketKind::LiveFrame));
    Write("P1 K2 P2");
    VORN_M4_ServerSetCaptureSwitch(peer.id, true, 0);  // asked again: no gap
    Write("P2");
    EXPECT_EQ(Received(peer), "K1 S K2 P2 P2");

    VORN_M4_ServerSetCaptureSwitch(peer.id, false, 0);
    Write("P2");
    VORN_M4_ServerSetCaptureSwitch(peer.id, true, 0);
    Write("P2 K3 P3");
    EXPECT_EQ(Received(peer), "K3 P3");
}

TEST_F(FanOut, StalledPeerHoldsABoundedQueueDelaysNobodyAndRecovers) {
    const Peer stalled = LogIn();
    const Peer reading = LogIn();
    for (const Peer* peer : {&stalled, &reading})
        VORN_M4_ServerSetCaptureSwitch(peer->id, true, 0);
    Stall(stalled);

    const QByteArray gop = "K" + QByteArray(" P").repeated(99);
    for (const int refused : {0, 1, 0}) {
        EXPECT_EQ(Write(gop), refused);
        EXPECT_EQ(Received(reading), gop);
    }
    EXPECT_EQ(VORN_M4_ServerCheckStreamQueueSize(stalled.id), 129);

    EXPECT_TRUE(VORN_M4_ServerCommandToClient(stalled.id, Command("Ack")));
    EXPECT_EQ(Received(stalled), "file Ack " + gop + " K" + QByteArray(" P").repeated(28));
    Write("P D P K1 P1");
    EXPECT_EQ(Received(stalled), "D K1 P1");
}

TEST_F(FanOut, VideoOffAndPlaybackPurgeEachDropOnlyTheirOwn) {
    const Peer peer = LogIn();
    const auto fill = [&] {
        Stall(peer);
        VORN_M4_ServerSetCaptureSwitch(peer.id, true, 0);
        Write("K1");
        VORN_M4_ServerWriteFrameBy_sockaddr(peer.id, FramePacket(*Frame("K2"), PacketKind::PlaybackFrame));
        VORN_M4_ServerCommandBehindFrames(peer.id, Command("Last"));
        VORN_M4_ServerWriteFrameBy_sockaddr(peer.id, FramePacket("map", "x"));
    };
    fill();
    VORN_M4_ServerSetCaptureSwitch(peer.id, false, 0);
    EXPECT_EQ(Received(peer), "file K2 Last file");
    fill();
    VORN_M4_ServerDropPlayback(peer.id);
    EXPECT_EQ(Received(peer), "file K1 file");
}

TEST_F(FanOut, BufferCountReachesPresentAndLaterConnections) {
    const Peer before = LogIn();
    VORN_M4_ServerSetBufNum(0, 1);
    const Peer after = LogIn();
    Stall(before);
    Stall(after);
    EXPECT_EQ(Write("D1 D2 D3"), 2);
    EXPECT_EQ(Received(before), "file D1 D2");
}

TEST_F(FanOut, ASystemFrameThatFindsTheQueueFullComesAheadOfTheNextPicture) {
    const Peer peer = LogIn();
    VORN_M4_ServerSetBufNum(0, 1);
    VORN_M4_ServerSetCaptureSwitch(peer.id, true, 0);
    Stall(peer);
    Write("K1 P1 P2 S K2");
    EXPECT_EQ(Received(peer), "file K1 P1");
    Write("K3");
    EXPECT_EQ(Received(peer), "S K3");
}

TEST_F(FanOut, RestartMayComeWhileFramesAreWritten) {
    const std::jthread camera([](std::stop_token stop) {
        while (!stop.stop_requested())
            Write("K P D");
    });
    for (int i = 0; i < 20; ++i) {
        const Peer peer = LogIn();
        Restart();
    }
    EXPECT_EQ(Logouts(), Logins());
}

}  // namespace
}  // namespace kelvo::test
