#include <QElapsedTimer>
#include <thread>

#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/ChannelCounts.h"

namespace kelvo::test {
namespace {

class RemoteSiteTest : public testing::Test {
protected:
    RemoteSiteTest() { recorder.Start(); }

    Status Connect(const QString& user, const QString& password) {
        return site.Connect({kLoopbackAddress, recorder.port}, user, password);
    }

    RemoteRecorder recorder;
    RecorderClient client;
    TempFolder folder;
    RemoteSite site{client, folder.Path(), [] { return 0.f; }};
};

TEST_F(RemoteSiteTest, GrantsNothingUntilTheRecorderHasToldTheLoginsRights) {
    recorder.AddUser("viewer", {});
    std::vector<VORN_NET::ClientState> failures;
    QObject::connect(&client.control, &CClientControl::AttemptFailed,
                     [&](VORN_NET::ClientState state) { failures.push_back(state); });
    ASSERT_TRUE(Connect("viewer", "wrong"));
    EXPECT_TRUE(WaitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), VORN_NET::ClientState::Rejected);
    EXPECT_FALSE(site.IsLoggedIn());
    EXPECT_FALSE(site.Require(Right::Control));

    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    EXPECT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));
    EXPECT_EQ(site.ChannelCount(), TestRecorder::kChannels);
    EXPECT_TRUE(site.IsConnected());
    EXPECT_TRUE(site.CurrentUser().Has(Right::Network));
    EXPECT_FALSE(site.Require(Right::Setting));

    site.Disconnect();
    EXPECT_FALSE(site.IsConnected());
    EXPECT_TRUE(WaitFor([&] { return !site.IsLoggedIn(); }));
}

TEST_F(RemoteSiteTest, TellsWhyTheRecorderHasThrownTheLoginOff) {
    recorder.AddUser("viewer", {});
    QStringList warnings;
    QObject::connect(&site, &Site::Warning, [&](const QString& text) { warnings << text; });
    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    ASSERT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));

    UserTable table = *recorder.Store().Users();
    table.back().Rights[Right::Search] = true;
    ASSERT_TRUE(recorder.site->Accounts().Save(table));
    EXPECT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }));
    EXPECT_EQ(warnings, QStringList{"Server deletes the connection."});
    EXPECT_FALSE(site.IsConnected());
}

// The record button's switches reach the recorder and the client's own user log, with the user's name:
// two clicks in the same instant, before the recorder has told that it records, are one switch.
TEST_F(RemoteSiteTest, EmergencyRecordingIsToldInTheUserLog) {
    site.Logs().EnableLog(LogKind::User, true);
    site.Live().SetManualRecording(true);

    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));
    site.Live().SetManualRecording(true);
    site.Live().SetManualRecording(true);
    EXPECT_TRUE(WaitFor([&] { return site.Live().IsManualRecording(); }));
    EXPECT_TRUE(recorder.Live().IsManualRecording());
    site.Live().SetManualRecording(false);
    EXPECT_TRUE(WaitFor([&] { return !recorder.Live().IsManualRecording(); }));

    QList<QByteArray> lines = folder.Read("User.log").split('\n');
    lines.removeIf([](const QByteArray& line) { return !line.contains("Emergency"); });
    ASSERT_EQ(lines.size(), 2) << folder.Read("User.log").toStdString();
    EXPECT_TRUE(lines[0].trimmed().endsWith("- admin : Emergency recordStart")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].trimmed().endsWith("- admin : Emergency recordStop")) << lines[1].toStdString();
}

// A window that shows one channel alone still hears of motion and alarms on the others, which may pop
// them up; their pictures go no further than the connection.
// The settings do not follow the outputs that the client switches: a second look at them, as when the
// live window's panel shows again between two clicks, tells those switched, so the next click turns the
// clicked output over once more.
TEST_F(RemoteSiteTest, OutputsLookedAtAgainAreThoseThatTheClientSwitched) {
    constexpr int kCamera = 1;
    recorder.AddCamera(kCamera);
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] {
        return client.users.CurrentUser().User == "admin" && client.control.IsChannelConnected(kCamera);
    }));
    CCamera& camera = site.Live().Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.GetOutputCount() > 0; }));
    sys_camera_set outputs = *site.Settings().Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(outputs); }));
    outputs.OutputState[2] = true;
    std::optional<bool> taken;
    camera.SetOutputState(outputs, [&](bool ok) { taken = ok; });
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);

    // The recorder tells them, and serves on this thread.
    sys_camera_set read = *site.Settings().Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(read); }));
    EXPECT_EQ(read.OutputState, (std::array{false, false, true, false}));
}

// Where no read of the outputs is on its way, a click takes them as the recorder last told them, at once,
// and asks no read of its own, which would hold it back by a round trip: here that read's answer would
// never come.
TEST_F(RemoteSiteTest, AClickGoesAtOnceWhereNoReadOfTheOutputsIsOnItsWay) {
    constexpr int kCamera = 1;
    recorder.AddCamera(kCamera);
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    FaultyLine line(recorder.port);
    ASSERT_TRUE(site.Connect({kLoopbackAddress, line.Port()}, "admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] {
        return client.users.CurrentUser().User == "admin" && client.control.IsChannelConnected(kCamera);
    }));
    CCamera& camera = site.Live().Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.GetOutputCount() > 0; }));
    sys_camera_set outputs = *site.Settings().Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(outputs); }));

    line.Hold("AckCameraSet_Output_State");
    OutputSet unknown;
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(outputs, unknown); }));
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_EQ(unknown, OutputSet());
    sys_camera_set clicked = outputs;
    clicked.OutputState[2] = !clicked.OutputState[2];
    std::optional<OutputOutcome::Kind> ended;
    camera.SetOutputStateFrom(outputs, clicked, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, std::chrono::seconds(3)));
    EXPECT_EQ(ended, OutputOutcome::Switched);
    EXPECT_EQ(line.Held(), 0);
    line.Release();
}

// Clicks that never go out leave the outputs as if they had not been made, however they were made one
// behind the other: a later click does not carry out what they asked for.
TEST_F(RemoteSiteTest, OutputClicksThatNeverWentOutLeaveNothingBehind) {
    constexpr int kCamera = 1;
    recorder.AddCamera(kCamera);
    recorder.AddUser("viewer", {});
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    ASSERT_TRUE(WaitFor([&] {
        return client.users.CurrentUser().User == "viewer" && client.control.IsChannelConnected(kCamera);
    }));
    CCamera& camera = site.Live().Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.GetOutputCount() > 0; }));

    // The recorder refuses what the login may not do, so neither of these goes out.
    sys_camera_set outputs = *site.Settings().Camera(kCamera);
    std::vector<bool> taken;
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(outputs); }));
        outputs.OutputState[2] = !outputs.OutputState[2];
        camera.SetOutputState(outputs, [&](bool ok) { taken.push_back(ok); });
    }
    ASSERT_TRUE(WaitFor([&] { return taken.size() == 2; }));
    EXPECT_EQ(taken, (std::vector{false, false}));
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(outputs); }));
    EXPECT_EQ(outputs.OutputState, (std::array{false, false, false, false}));

    // And they are told as such: the outputs are known as they were.
    std::optional<OutputOutcome> outcome;
    outputs.OutputState[1] = true;
    camera.SetOutputStateTelling(outputs, [&](const OutputOutcome& ended) { outcome = ended; });
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->kind, OutputOutcome::NotSent);
    OutputSet unknown;
    ASSERT_TRUE(OffThread([&] { return camera.GetConfirmedOutputState(outputs, unknown); }));
    EXPECT_EQ(outputs.OutputState, (std::array{false, false, false, false}));
    EXPECT_EQ(unknown, OutputSet());
}

// The set-up's PTZ keys ask for no right of their own: what the login may not do is told as such, once
// for the clicks together, and never as an answer that is missing.
TEST_F(RemoteSiteTest, PtzClicksThatTheLoginMayNotMakeAreToldAsNotAllowed) {
    constexpr int kCamera = 1;
    recorder.AddCamera(kCamera);
    recorder.AddUser("fitter", {Right::Setting});
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    std::vector<std::pair<QString, QString>> warnings;
    QObject::connect(&site, &Site::Warning, [&](const QString& text, const QString& caption) {
        warnings.emplace_back(text, caption);
    });
    ASSERT_TRUE(Connect("fitter", "fitter-pw"));
    ASSERT_TRUE(WaitFor([&] {
        return client.users.CurrentUser().User == "fitter" && client.control.IsChannelConnected(kCamera);
    }));
    CCamera& camera = site.Live().Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.GetOutputCount() > 0; }));

    std::vector<bool> taken;
    for (const PtzOperation operation : {PtzOperation::Up, PtzOperation::Up, PtzOperation::StartUp})
        camera.PTZControl(operation, {}, [&](bool ok) { taken.push_back(ok); });
    camera.PTZControl(PtzOperation::GoToPreset, 2, [&](bool ok) { taken.push_back(ok); });
    camera.PTZControl(PtzOperation::Stop, {}, [&](bool ok) { taken.push_back(ok); });
    ASSERT_TRUE(WaitFor([&] { return taken.size() == 5; }));
    EXPECT_EQ(taken, std::vector<bool>(5, false));
    // Time for a second box to be told.
    (void)WaitFor([&] { return warnings.size() > 1; }, 300ms);
    EXPECT_EQ(warnings,
              (std::vector<std::pair<QString, QString>>{{"It was not allowed to Control.", "Authority"}}));

    // A click told of later is told again.
    camera.PTZControl(PtzOperation::ZoomIn);
    EXPECT_TRUE(WaitFor([&] { return warnings.size() == 2; }));
    EXPECT_EQ(warnings.back().first, "It was not allowed to Control.");

    // The outputs' block of a save needs that right too: the save names the page, and why.
    const int mode = recorder.Store().Camera(kCamera)->OutputMode;
    std::optional<Status> saved;
    client.cameras.Save(
        kCamera,
        [](ChannelSettings& settings) { settings.camera.OutputMode = optolink::Outputs::kTriggerMode; },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
    EXPECT_EQ(saved->Message(), "The I/O page was not saved: this user has no right to Control.");
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, mode);
}

TEST_F(RemoteSiteTest, EveryChannelsEventsComeWhicheverChannelsShow) {
    constexpr int kShown = 0;
    constexpr int kUnseen = 2;
    for (const int channel : {kShown, kUnseen})
        recorder.AddCamera(channel);
    recorder.Store().EditCamera(kUnseen, [](sys_camera_set& camera) { camera.Motion.Popup = true; });
    recorder.site->ConnectCameras();
    for (const int channel : {kShown, kUnseen})
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(channel).message.isEmpty(); }));
    ChannelCounts pictures;
    std::vector<LiveSource::Subscription> subscriptions;
    for (const int channel : {kShown, kUnseen}) {
        subscriptions.push_back(site.Live().Subscribe(channel, [&pictures, channel](const FramePtr& frame) {
            if (frame->IsVideo())
                pictures.Add(channel);
        }));
    }
    std::vector<ChannelEvent> alerts;
    QObject::connect(&site.Live(), &LiveSource::AlertDue,
                     [&](const ChannelEvent& event, const event_message&) { alerts.push_back(event); });
    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kUnseen)->Motion.Popup; }));
    site.Live().SetChannelUse(kShown, true, false);
    ASSERT_TRUE(WaitFor([&] { return pictures[kShown] > 0; }));

    recorder.Simulated(kUnseen)->SetMotion(true);
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].channel, kUnseen);
    EXPECT_EQ(alerts[0].kind, EventKind::Motion);
    EXPECT_TRUE(site.Live().State(kUnseen).motion);
    recorder.Simulated(kUnseen)->SetInput(1, true);
    EXPECT_TRUE(WaitFor([&] { return site.Live().State(kUnseen).alarmMark; }));
    EXPECT_EQ(pictures.While(kUnseen, kShown, 30), 0);

    // Shown, it gets its pictures; out of sight again, their events still come.
    site.Live().SetChannelUse(kUnseen, true, false);
    EXPECT_TRUE(WaitFor([&] { return pictures[kUnseen] > 0; }));
    site.Live().SetChannelUse(kUnseen, false, false);
    recorder.Simulated(kUnseen)->SetMotion(false);
    EXPECT_TRUE(WaitFor([&] { return !site.Live().State(kUnseen).motion; }));
    pictures.While(kUnseen, kShown, 10);  // those on their way
    EXPECT_EQ(pictures.While(kUnseen, kShown, 30), 0);
}

// Pictures that were dropped, for a window that showed none of the channel or for an overloaded display,
// leave the next ones without what they are told against: the panes start again at a key frame. An
// overloaded display takes key frames only, and of motion JPEG one a second.
TEST_F(RemoteSiteTest, PicturesStartAgainAtAKeyFrameAfterADrop) {
    constexpr int kChannel = 1;  // fed by the test alone
    std::mutex mutex;
    QByteArray pictures;
    std::atomic<int> marks = 0;
    const LiveSource::Subscription subscription = site.Live().Subscribe(kChannel, [&](const FramePtr& frame) {
        const std::scoped_lock lock(mutex);
        if (frame->type == FrameType::System)
            marks = int(StreamInfo::From(*frame)->frameRate);
        else if (frame->IsVideo())
            pictures += char(frame->Data()[0]);
    });
    const auto seen = [&] {
        const std::scoped_lock lock(mutex);
        return std::exchange(pictures, {});
    };
    // Upper case is a key frame, each 400 ms after the one before; each batch is known to have arrived
    // when the description behind it has.
    int sent = 0;
    VideoCodec codec = VideoCodec::Mpeg4;
    FileTime time = FileTime::From({2026, 1, 1});
    const auto send = [&](const QByteArray& labels) {
        for (const char label : labels) {
            recorder.Send(kChannel, FrameFactor::CreateFrame(
                                        isupper(label) ? FrameType::Key : FrameType::Predicted,
                                        std::exchange(time, time + 400ms), AsBytes(QByteArray(1, label))));
        }
        const int mark = ++sent;
        recorder.Send(
            kChannel,
            StreamInfo{.codec = codec, .width = 320, .height = 240, .frameRate = double(mark)}.ToFrame({}));
        return WaitFor([&] { return marks == mark; });
    };
    // Known to be in force at the recorder once the same request, asked after it, has its answer.
    const auto show = [&] {
        site.Live().SetChannelUse(kChannel, true, false);
        bool switched = false;
        client.control.Ask<VORN_NET::Receipt>(
            {kChannel, VORN_NET::Command::SetStartCaptureVideo, true, VORN_NET::CaptureMode::AllFrames},
            [&](std::optional<VORN_NET::Receipt>) { switched = true; });
        return WaitFor([&] { return switched; });
    };
    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return client.control.IsChannelConnected(kChannel); }));
    ASSERT_TRUE(show());
    ASSERT_TRUE(send("A"));
    EXPECT_EQ(seen(), "A");

    site.Live().SetDisplayOverloaded(true);
    ASSERT_TRUE(send("bCd"));
    site.Live().SetDisplayOverloaded(false);
    ASSERT_TRUE(send("eFg"));
    EXPECT_EQ(seen(), "CFg");

    // Out of sight the key frames still come, for the events; shown again, the recorder may go on with
    // the pictures after the last of them.
    site.Live().SetChannelUse(kChannel, false, false);
    ASSERT_TRUE(send("hI"));
    EXPECT_EQ(seen(), "");
    ASSERT_TRUE(show());
    ASSERT_TRUE(send("jKl"));
    EXPECT_EQ(seen(), "Kl");

    // Of motion JPEG, all key frames, one a second.
    codec = VideoCodec::MotionJpeg;
    ASSERT_TRUE(send(""));
    time = FileTime::From({2026, 1, 2});
    site.Live().SetDisplayOverloaded(true);
    ASSERT_TRUE(send("MNOQR"));
    EXPECT_EQ(seen(), "MQ");
}

}  // namespace
}  // namespace kelvo::test
