#include "core/optolink/EventFrames.h"
#include "core/platform/Clock.h"
#include "core/remote/site/RemoteLive.h"
#include "core/streamhub/StreamHub.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/ChannelCounts.h"

namespace kelvo::test {
namespace {

class RemoteLiveTest : public testing::Test {
protected:
    RemoteLiveTest() {
        for (const int channel : {kCamera, kOther})
            recorder.AddCamera(channel);
        recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) {
            camera.Motion.Popup = true;
            camera.Motion.PopupTimer = 7;
        });
        recorder.Start();
        for (int channel = 0; channel < TestRecorder::kChannels; ++channel) {
            subscriptions.push_back(live.Subscribe(channel, [this, channel](const FramePtr& frame) {
                if (frame->IsVideo())
                    pictures.Add(channel);
            }));
        }
        QObject::connect(&live, &LiveSource::AlertDue, &live,
                         [this](const ChannelEvent& event, const event_message& actions) {
                             alerts.emplace_back(event, actions);
                         });
        recorder.Connect(client);
    }

    static constexpr int kCamera = 2;
    static constexpr int kOther = 4;
    RemoteRecorder recorder;
    RecorderClient client;
    CLogFileManager logs;
    RemoteLive live{client, logs};
    std::vector<LiveSource::Subscription> subscriptions;
    ChannelCounts pictures;
    std::vector<std::pair<ChannelEvent, event_message>> alerts;
};

TEST_F(RemoteLiveTest, SendsPicturesOnlyWhileAWindowHasAUseForThem) {
    live.SetChannelUse(kOther, true, false);
    EXPECT_EQ(pictures.While(kCamera, kOther, 30), 0);

    live.SetChannelUse(kCamera, true, false);
    EXPECT_TRUE(WaitFor([&] { return pictures[kCamera] > 0; }));
    EXPECT_EQ(live.Stream(kCamera)->width, 320);
    EXPECT_GT(live.BytesPerSecond(kCamera), 0);

    live.SetChannelUse(kCamera, false, false);
    pictures.While(kCamera, kOther, 10);  // those on their way
    EXPECT_EQ(pictures.While(kCamera, kOther, 30), 0);
}

TEST_F(RemoteLiveTest, LampsAndAlertsFollowTheRecordersEvents) {
    live.SetChannelUse(kCamera, true, false);
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->Motion.Popup; }));
    // Events come with the channel's stream; before it flows, motion shows only through the status.
    ASSERT_TRUE(WaitFor([&] { return pictures[kCamera] > 0; }));
    recorder.Simulated(kCamera)->SetMotion(true);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).motion; }));
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].first.kind, EventKind::Motion);
    EXPECT_EQ(alerts[0].second.PopupChannel, kCamera);
    EXPECT_EQ(alerts[0].second.PopupTimer, 7);

    recorder.Simulated(kCamera)->SetInput(1, true);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).alarmMark; }));
    recorder.Simulated(kCamera)->SetInput(1, false);
    recorder.Simulated(kCamera)->SetMotion(false);
    EXPECT_TRUE(WaitFor([&] { return !live.State(kCamera).motion; }));
    EXPECT_TRUE(live.State(kCamera).alarmMark) << "stays until it is clicked away";
    live.ClearAlarmMark(kCamera);
    EXPECT_FALSE(live.State(kCamera).alarmMark);
}

// A hidden camera lights no lamp, but what comes of its events sounds and pops up as on the recorder.
// The recorder sends nothing of a channel that it hides: here they are written to its server directly.
TEST_F(RemoteLiveTest, AHiddenCamerasEventsAlertWithoutLightingItsLamps) {
    recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) {
        camera.HideCam = true;
        camera.AlarmActions[1] = {{ActionType::PlaySound, "Life=3&Method=0"}};
    });
    QList<ChannelEvent> events;
    QObject::connect(&live, &LiveSource::EventOccurred, &live,
                     [&](const ChannelEvent& event) { events << event; });
    recorder.Connect(client);
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->HideCam; }));
    live.SetChannelUse(kCamera, true, false);

    const auto write = [&](FrameType type, bool on) {
        const FileTime time = SystemClock().Now();
        VORN_NET::VORN_M4_ServerWriteFrame(
            kCamera, *(type == FrameType::Motion
                           ? optolink::MotionFrame(time, on)
                           : FrameFactor::CreateFrame(type, time, std::array{uint8_t(on), uint8_t(1)})));
    };
    // Once the recorder has switched the stream on.
    ASSERT_TRUE(WaitFor([&] {
        write(FrameType::Motion, true);
        return !events.empty();
    }));
    write(FrameType::Alarm, true);
    write(FrameType::Motion, false);
    write(FrameType::Alarm, false);
    ASSERT_TRUE(WaitFor(
        [&] { return !events.empty() && !events.back().on && events.back().kind == EventKind::AlarmInput; }));
    const auto starts = std::ranges::count(events, true, &ChannelEvent::on);
    EXPECT_EQ(events.size(), starts + 2);
    ASSERT_EQ(std::ssize(alerts), starts) << "one for each start";
    EXPECT_EQ(alerts[0].first.kind, EventKind::Motion);
    EXPECT_EQ(alerts[0].second.PopupChannel, kCamera);
    EXPECT_EQ(alerts.back().first.kind, EventKind::AlarmInput);
    EXPECT_TRUE(alerts.back().second.Sound);
    EXPECT_FALSE(live.State(kCamera).motion);
    EXPECT_FALSE(live.State(kCamera).alarmMark);
}

TEST_F(RemoteLiveTest, ShowsTheDetectionsAndCountsOfItsOwnDetectorsOnly) {
    std::vector<std::pair<int, int>> counts;
    QStringList texts;
    QObject::connect(&live, &RemoteLive::PeopleCounted, &live,
                     [&](int, int in, int out) { counts.emplace_back(in, out); });
    QObject::connect(&live, &LiveSource::OverlayChanged, &live, [&](int, const OSDParam& change) {
        if (change.counterText)
            texts << *change.counterText;
    });
    QList<EventKind> events;
    QObject::connect(&live, &LiveSource::EventOccurred, &live,
                     [&](const ChannelEvent& event) { events << event.kind; });
    live.SetChannelUse(kCamera, true, false);
    ASSERT_TRUE(WaitFor([&] { return pictures[kCamera] > 0; }));

    const FileTime time = FileTime::From({2024, 3, 5}, {6, 7, 8});
    recorder.Send(kCamera, optolink::CountingFrame(time, true, 12, 3));
    recorder.Send(kCamera, optolink::DetectionFrame(time, DetectType::Boundary, true, {1, 2, 3, 4}));
    recorder.Send(kCamera, optolink::MotionFrame(time, true));  // comes behind the others
    ASSERT_TRUE(WaitFor([&] { return live.State(kCamera).motion; }));
    EXPECT_EQ(events, QList{EventKind::Motion}) << "the recorder's detections are this side's to make";
    live.OnDetectorFrame(kCamera, optolink::CountingFrame(time, true, 4, 1));
    EXPECT_TRUE(WaitFor([&] { return !counts.empty(); }));
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{4, 1}}));
    EXPECT_EQ(texts, QStringList{"I:4 O:1"});
}

TEST_F(RemoteLiveTest, TellsEachChangeOfACamerasLinkOnce) {
    // The file is added once the link stands, so that it holds only the changes below.
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).link == LinkStatus::Streaming; }));
    TempFolder folder;
    logs.AddLogFile(LogKind::System, folder.Path(), "System");
    // The client may tell the first link only after the file was added.
    const qsizetype firstConnects = folder.Read("System.log").count("Ch 03 - Connect");
    EXPECT_EQ(live.State(kCamera).message, "");
    EXPECT_EQ(live.State(0).message, UiText(Text::NoIPCam));

    recorder.Simulated(kCamera)->SetStatus(LinkStatus::VideoLoss);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).message == "Video Loss"; }, 10s));
    recorder.Simulated(kCamera)->SetStatus(LinkStatus::Streaming);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).message.isEmpty(); }, 10s));
    EXPECT_EQ(folder.Read("System.log").count("Ch 03 - Video Loss"), 1);
    EXPECT_EQ(folder.Read("System.log").count("Ch 03 - Connect"), firstConnects + 1);
}

// What the recorder told of the old link says nothing of the new one.
TEST_F(RemoteLiveTest, AReconnectionIsJudgedByWhatTheRecorderTellsOfTheNewLink) {
    CCamera& camera = live.Camera(kCamera);
    const QString right = recorder.Store().Camera(kCamera)->IP;
    // The client knows the channel, and its camera is a remote one.
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->IP == right && camera.IsConnected(); }));
    for (const auto& [address, connects] : {std::pair{QString("sim:nosuch=1"), false}, {right, true}}) {
        ChannelSettings edited = client.settings.StoredChannel(kCamera);
        edited.camera.IP = address;
        client.settings.Reconnect(kCamera, edited);
        EXPECT_FALSE(camera.IsConnected()) << address.toStdString();
        ASSERT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->IP == address; }));
        if (connects) {
            EXPECT_TRUE(WaitFor([&] { return camera.IsConnected(); }, 15s));
        } else {
            EXPECT_TRUE(WaitFor([&] { return camera.GetLinkStatus() != LinkStatus::Streaming; }, 15s));
            EXPECT_FALSE(camera.IsConnected());
        }
    }
}

TEST_F(RemoteLiveTest, ALostCameraPopsUpAsItsVideoLossActionsSay) {
    recorder.Store().EditCamera(kOther, [](sys_camera_set& camera) {
        detect_info& loss = camera.Detections[DetectType::VideoLoss];
        loss.Type = DetectType::VideoLoss;
        loss.Channel = kOther;
        loss.Actions[ActionType::PopUp] = "Ch=5&Life=5";
    });
    recorder.Connect(client);
    EXPECT_TRUE(WaitFor([&] { return live.State(kOther).link == LinkStatus::Streaming; }));
    recorder.Simulated(kOther)->SetStatus(LinkStatus::VideoLoss);
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }, 10s));
    EXPECT_EQ(alerts[0].first.kind, EventKind::VideoLoss);
    EXPECT_EQ(std::pair(alerts[0].second.PopupChannel, alerts[0].second.PopupTimer), std::pair(kOther, 5));
}

// The PTZ panel's lists come from this read: the recorder asks its camera, gaps and all.
TEST_F(RemoteLiveTest, ReadsThePresetsThatTheRecordersCameraHolds) {
    for (const char* label : {"3:Door", "7:Gate"})
        recorder.Live().Camera(kCamera).PTZControl(PtzOperation::SetPreset, QString(label), [](bool) {});
    sys_camera_set ptz;
    PresetNames presets;
    ASSERT_TRUE(WaitFor([&] {
        OffThread([&] { return live.Camera(kCamera).GetPTZSettings(ptz, presets); });
        return presets[7] == "7:Gate";
    }));
    EXPECT_EQ(presets[3], "3:Door");
    EXPECT_EQ(presets[6], kUnsetPreset);
    EXPECT_EQ(ptz.Speed, 5);

    // Without an answer it keeps what the recorder told last.
    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    EXPECT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    EXPECT_TRUE(OffThread([&] { return live.Camera(kCamera).GetPTZSettings(ptz, presets); }));
    EXPECT_EQ(presets[3], "3:Door");
}

TEST_F(RemoteLiveTest, LosingTheRecorderPutsOutEveryLamp) {
    recorder.Simulated(kCamera)->SetMotion(true);
    recorder.Simulated(kCamera)->SetInput(1, true);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).motion && live.State(kCamera).alarmMark; }));

    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    EXPECT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }, 1s));
    EXPECT_EQ(live.State(kCamera),
              (ChannelState{.link = LinkStatus::Unreachable, .message = UiText(Text::ConnectFailed)}));
}

// The panes compare the links every few seconds, timed from the recorder's first answer of a login: a
// camera that is there when the line comes back shows as soon as the recorder has told so.
TEST_F(RemoteLiveTest, APaneShowsItsCameraAsSoonAsTheRecorderHasToldOfItAfterALogin) {
    using Clock = std::chrono::steady_clock;
    ASSERT_TRUE(WaitFor([&] { return live.State(kCamera).link == LinkStatus::Streaming; }));
    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    EXPECT_EQ(live.State(kCamera).message, UiText(Text::ConnectFailed));

    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(true));
    ASSERT_TRUE(WaitFor([&] { return client.control.IsConnected(); }, 15s));
    const auto login = Clock::now();
    EXPECT_EQ(live.State(0).message, UiText(Text::NoIPCam));
    ASSERT_TRUE(WaitFor([&] { return live.State(kCamera).link == LinkStatus::Streaming; }));
    EXPECT_LT(Clock::now() - login, RemoteLive::kLinkPollInterval - 1s);
    EXPECT_EQ(live.State(kCamera).message, "");
}

// While the live window is not the active one the lamps are not asked for; a dropped line, which puts
// them out, has them asked for once all the same.
TEST_F(RemoteLiveTest, AReconnectionBringsTheLampsBackWhileTheWindowIsNotActive) {
    const auto lit = [&] {
        const ChannelState state = live.State(kCamera);
        return state.recording && state.motion && state.alarmMark;
    };
    client.live.EnableStatusPoll(false);
    // Nor are they with the video-loss polls that follow the login's new links.
    client.live.EnableVideoLossPoll(false);
    // Behind the answers to the polls already on their way.
    EXPECT_TRUE(OffThread([&] { return client.control.Wait<QString>(Command::GetServerCurrentUser); }));
    QCoreApplication::processEvents();
    recorder.Live().SetManualRecording(true);
    recorder.Simulated(kCamera)->SetMotion(true);
    recorder.Simulated(kCamera)->SetInput(1, true);
    EXPECT_FALSE(WaitFor(lit, 1500ms)) << "asked for while nobody looks";
    client.live.EnableVideoLossPoll(true);

    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    EXPECT_TRUE(recorder.site->Server().EnableStreamingServer(true));
    EXPECT_TRUE(WaitFor(lit, 15s));
}

// A restarted recorder answers the login's ask for the lamps before its cameras are back: once they are,
// and record, the lamps are asked for all the same, while nobody looks.
TEST_F(RemoteLiveTest, ARestartedRecordersLampsComeBackWhileTheWindowIsNotActive) {
    client.live.EnableStatusPoll(false);
    recorder.Reopen();
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    for (const int channel : {kCamera, kOther})
        recorder.AddCamera(channel);
    recorder.Store().EditSystem([&](system_configure& system) {
        system.WebServer = true;
        system.ServerPort = recorder.port;
    });
    recorder.site->StartServices();
    ASSERT_TRUE(WaitFor([&] { return client.control.IsConnected(); }, 15s));
    // Behind the answer to the login's own ask.
    EXPECT_TRUE(OffThread([&] { return client.control.Wait<QString>(Command::GetServerCurrentUser); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(live.State(kCamera).recording);

    recorder.site->ConnectCameras();
    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).recording; }));
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).recording; }, 15s));
}

// Logging out, or in elsewhere, is not a failure: the panes say that this side ended it.
TEST_F(RemoteLiveTest, EndingTheConnectionHereSaysSoOnEveryPane) {
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).link == LinkStatus::Streaming; }));
    client.control.Disconnect();
    for (const int channel : {0, kCamera, kMaxChannels - 1})
        EXPECT_EQ(live.State(channel),
                  (ChannelState{.link = LinkStatus::Unreachable, .message = "Disconnect"}));

    recorder.Connect(client);
    EXPECT_TRUE(WaitFor([&] { return live.State(kCamera).link == LinkStatus::Streaming; }));
}

}  // namespace
}  // namespace kelvo::test
