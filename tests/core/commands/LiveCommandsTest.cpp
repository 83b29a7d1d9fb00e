#include <QElapsedTimer>

#include "core/commands/CameraKeys.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class LiveCommandsTest : public testing::Test {
protected:
    LiveCommandsTest() {
        recorder.AddCamera(kCamera);
        recorder.Start();
        client.control.OnFrame(PacketKind::LiveFrame, [this](int channel, const FramePtr& frame) {
            if (channel == kCamera)
                ++frames.at(size_t(frame->type));
        });
    }

    bool Receives(FrameType type) {
        const int before = frames[size_t(type)];
        return WaitFor([&] { return frames[size_t(type)] > before; });
    }

    static constexpr int kCamera = 2;
    RemoteRecorder recorder;
    std::array<std::atomic<int>, 32> frames{};
    RecorderClient client;
};

TEST_F(LiveCommandsTest, VideoStartsByItselfAndReturnsAfterTheRecorderWasAway) {
    recorder.Connect(client);
    EXPECT_EQ(client.control.ChannelCount(), TestRecorder::kChannels);
    EXPECT_TRUE(
        WaitFor([&] { return recorder.site->Server().Connections().size() == TestRecorder::kChannels + 1; }));
    EXPECT_TRUE(Receives(FrameType::Key));
    EXPECT_GT(frames[size_t(FrameType::System)], 0);
    EXPECT_TRUE(WaitFor([&] { return client.live.Status(kCamera).link == LinkStatus::Streaming; }));
    EXPECT_FALSE(client.live.Status(kCamera).videoLost);
    EXPECT_EQ(client.live.Status(0), (RemoteChannelStatus{.link = LinkStatus::NoLink}));

    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    EXPECT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    EXPECT_TRUE(client.live.Status(kCamera).videoLost);
    EXPECT_EQ(int(client.live.Status(kCamera).link), -12);

    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(true));
    EXPECT_TRUE(Receives(FrameType::Key));
}

// A recorder that has just started answers the login before it has linked its cameras: the client asks
// again at once, not a whole interval later, so the picture is back as soon as the recorder has it.
TEST(LiveAfterRestartTest, ACameraLinkedAfterTheLoginShowsWithinASecondOrTwo) {
    constexpr int kCamera = 2;
    RemoteRecorder recorder;
    recorder.AddCamera(kCamera);
    recorder.site->StartServices();
    RecorderClient client;
    recorder.Connect(client);
    ASSERT_TRUE(WaitFor([&] { return client.live.Status(kCamera).videoLost; }));
    (void)WaitFor([] { return false; }, 500ms);  // the login's own question has been answered
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(WaitFor([&] { return !client.live.Status(kCamera).videoLost; }, 5s));
    EXPECT_LT(since.elapsed(), 1500);
}

TEST_F(LiveCommandsTest, LampsFollowTheRecorder) {
    recorder.Connect(client);
    recorder.Simulated(kCamera)->SetMotion(true);
    recorder.Simulated(kCamera)->SetInput(1, true);
    EXPECT_TRUE(
        WaitFor([&] { return client.live.Status(kCamera).motion && client.live.Status(kCamera).alarm; }));

    const QByteArray flags = QByteArray::fromHex("000001000000");
    const QByteArray numbers = QByteArray(8, 0) + QByteArray::fromHex("01000000") + QByteArray(12, 0);
    const QByteArray unused(6, 0);
    EXPECT_EQ(RawClient(recorder.LoginOf()).Ask(Command::GetFakeViewerStatus).mid(numbers.size()),
              flags + numbers + unused + flags + numbers + unused);

    recorder.Simulated(kCamera)->SetInput(1, false);
    EXPECT_TRUE(WaitFor([&] { return !client.live.Status(kCamera).alarm; }));
}

TEST_F(LiveCommandsTest, StartingManualRecordingNeverStopsIt) {
    recorder.Connect(client);
    recorder.Live().SetManualRecording(true);
    client.live.SetManualRecording(true);
    EXPECT_TRUE(
        WaitFor([&] { return client.live.IsManualRecording() && client.live.Status(kCamera).recording; }));
    EXPECT_TRUE(recorder.Live().IsManualRecording());

    client.live.SetManualRecording(false);
    client.live.SetManualRecording(false);
    EXPECT_TRUE(WaitFor([&] { return !client.live.IsManualRecording(); }));
    EXPECT_FALSE(recorder.Live().IsManualRecording());
    EXPECT_EQ(recorder.LogCount("Server", "User: admin CH: 0 Command: AckSetEmergencyRecord"), 1);
}

// What the command table says the recorder answers at once, it answers while the camera keeps every
// request waiting: a client times the line by these answers, and a slow camera must not widen that time.
TEST_F(LiveCommandsTest, WhatIsAnsweredAtOnceWaitsForNoCamera) {
    const auto requestOf = [](Command command) {
        if (RowOf(command).route == Route::Control)
            return Request(command);
        if (command == Command::GetLineBeat)
            return Request(kCamera, command, int32_t(1));
        const auto key = std::ranges::find(kPtzKeys, command, &PtzKeyRow::command);
        switch (key != std::end(kPtzKeys) ? key->values : PtzValues::None) {
            case PtzValues::Number:
                return Request(kCamera, command, int32_t(1));
            case PtzValues::AlarmPointAndPreset:
                return Request(kCamera, command, int32_t(1), int32_t(1));
            case PtzValues::None:
                break;
        }
        return Request(kCamera, command);
    };
    recorder.AddUser("guard", {Right::Control});
    RawClient control(recorder.LoginOf("guard"));
    RawClient channel(recorder.LoginOf("guard", kCamera));
    recorder.Simulated(kCamera)->HoldRequests(true);
    for (const CommandRow& row : CommandTable()) {
        if (row.pace != Pace::AtOnce)
            continue;
        ASSERT_FALSE(row.reply.empty()) << row.name;
        RawClient& on = row.route == Route::Control ? control : channel;
        on.Send(requestOf(row.code));
        EXPECT_EQ(ReadCommandName(AsBytes(on.Next())), row.reply) << row.name;
    }
    recorder.Simulated(kCamera)->HoldRequests(false);
}

}  // namespace
}  // namespace kelvo::test
