#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RtspCameras.h"

namespace kelvo::test {
namespace {

using optolink::PtzCommand;

constexpr int kCamera = 2;
constexpr int kEmpty = 4;  // a channel without a camera

QByteArray Hex(const QByteArray& digits) {
    return QByteArray::fromHex(digits);
}

// The general block in its five runs; the refresh carries the first, the third and the last.
const QByteArray kSource =
    "00 01000000 03000000 010000004e 0100000049 901f0000 05000000"
    "0100000041 0100000050 0100000054";
const QByteArray kResolution = "06000000";
const QByteArray kOptions = "01 00 01 00 01 07000000 08000000 00 01 00 01";
const QByteArray kPicture =
    "09000000 0a000000 0b000000"
    "0100 0c000000 0d000000 000101 0e000000 0f000000 10000000 11000000 12000000"
    "13000000 14000000 15000000 16000000 17000000 18000000 19000000 1a000000";
const QByteArray kMasks =
    "01 01000000 02000000 03000000 04000000 00 05000000 06000000 07000000 08000000"
    "01 09000000 0a000000 0b000000 0c000000";
const QByteArray kEvents =
    "01 00 1b000000 01000000 010000006d 01 1c000000"
    "00 01 1d000000 00000000 0100000061 00 1e000000 01 1f000000"
    "20000000 0100000078 0100000079" +
    kMasks;
const QByteArray kGeneral = kSource + kResolution + kOptions + kPicture + kEvents;

class CameraCommandsTest : public testing::Test {
protected:
    CameraCommandsTest() {
        recorder.AddCamera(kCamera);
        recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) {
            camera.IP += "&ptz=PELCO-D";
            camera.Account = "root";
            camera.Password = "hunter2";
        });
        recorder.Start();
        raw.emplace(recorder.LoginOf("admin", 1));
    }

    void Send(Command command, int channel, const QByteArray& hex) {
        raw->Send(Request(channel, command).Payload() + Hex(hex));
    }
    void Write(Command command, int channel, const QByteArray& hex) {
        Send(command, channel, hex);
        raw->NextValues(RowOf(command).reply);
    }
    // In hex, behind the channel.
    QByteArray Read(Command command, int channel) { return raw->Ask({channel, command}).mid(4).toHex(); }
    ChannelSettings Stored(int channel) { return recorder.site->Settings().StoredChannel(channel); }
    Status Save(int channel, const SettingsService::ChannelEdit& edit) {
        return Outcome([&](auto done) { client.cameras.Save(channel, edit, done); });
    }

    RemoteRecorder recorder;
    std::optional<RawClient> raw;
    RecorderClient client;
};

TEST_F(CameraCommandsTest, TheGeneralBlockAndTheRefreshHaveTheirBytes) {
    sys_camera_set expected = Stored(kEmpty).camera;
    std::tie(expected.CameraType, expected.AttachedCh, expected.Name, expected.IP, expected.HttpPort,
             expected.VideoStream, expected.Account, expected.Password, expected.Tag, expected.Resolution) =
        std::tuple(CameraKind::Attached, 3, "N", "I", 8080, 5, "A", "P", "T", 6);
    expected.HideCam = expected.OriginalSize = expected.AlarmRec = expected.ShowTime = expected.Continuous =
        true;
    expected.ShowTag = false;
    std::tie(expected.PreRec, expected.PostRec, expected.CompressionR, expected.VideoFormat,
             expected.FrameRate) = std::tuple(7, 8, 9, 10, 11);
    expected.Reserved = {{true, false}, {12, 13}, {false, true, true}, {14, 15, 16, 17, 18}};
    std::tie(expected.Brightness, expected.Contrast, expected.Saturation, expected.Hue, expected.AutoShutter,
             expected.BackLight, expected.AutoGain, expected.Flickerless) =
        std::tuple(19, 20, 21, 22, 23, 24, 25, 26);
    expected.Motion = {true, false, 27, SoundKind::File, "m", true, 28};
    expected.Alarm = {false, true, 29, SoundKind::Buzzer, "a", false, 30, -1, true, "", 31};
    expected.Brand = {32, "x", "y"};
    expected.MaskRect = {{{true, {1, 2, 3, 4}}, {false, {5, 6, 7, 8}}, {true, {9, 10, 11, 12}}}};
    ASSERT_EQ(Hex(kGeneral).size(), 241 + 9);

    SignalCount replaced(recorder.site->Settings(), &SettingsService::ChannelReplaced);
    Write(Command::SetCameraSet_General, kEmpty, kGeneral);
    EXPECT_TRUE(Stored(kEmpty).camera == expected);
    EXPECT_EQ(replaced.count, 1);
    EXPECT_EQ(recorder.LogCount("Server", "Command: AckSetCameraSet_General"), 1);
    EXPECT_EQ(Read(Command::GetCameraSet_General, kEmpty), Hex(kGeneral).toHex());
    EXPECT_TRUE(raw->Ask(Command::ReqRefreshCameraSet_General)
                    .contains(Hex("04000000" + kSource + kOptions + kEvents + "00000000 00000000 05000000")));
    EXPECT_EQ(raw->Ask(Command::GetCameraEnable), Hex("000001000000"));

    Write(Command::SetCameraSet_Mask, 5, kMasks);
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(Stored(5).camera.MaskRect, expected.MaskRect);
    EXPECT_EQ(Stored(kEmpty).camera.Tag, "T");
}

TEST_F(CameraCommandsTest, ScheduleMotionAndPtzHaveTheirBytes) {
    // Wednesday 01:00 records motion. The period is 2100-01-01, from 00:00 to 01:00.
    const QByteArray schedule = "a8000000" + QByteArray("00").repeated(9) + "02" +
                                QByteArray("01").repeated(158) + "01000000" +
                                ByteWriter()
                                    .Write<FileTime>(At("2100-01-01 00:00:00"))
                                    .Write<FileTime>(At("2100-01-01 01:00:00"))
                                    .Data()
                                    .toHex() +
                                "04000000";
    Write(Command::SetCameraSet_Schedual, kEmpty, schedule);
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(Stored(kEmpty).camera.Scheduale.At(At("2009-01-14 01:30:00")), RecordMode::Motion);
    EXPECT_EQ(Read(Command::GetCameraSet_Schedual, kEmpty), schedule);

    const QByteArray area = "01 0a000000 14000000 1e000000 28000000 07000000 2a000000";
    const QByteArray motion = "01" + area.repeated(3) + "2b000000";
    Write(Command::SetCameraSet_Motion, kCamera, motion);
    EXPECT_EQ(Read(Command::GetCameraSet_Motion, kCamera), Hex(motion + "00000000").toHex());
    EXPECT_EQ(recorder.Simulated(kCamera)->Received<MotionAreaSet>().at(0)[2],
              (MotionArea{true, {10, 20, 30, 40}, 7}));

    const QByteArray ptz = "09000000 00000000 03000000 01000000 04000000 00 01 05000000" +
                           QByteArray("00000000") + "03000000323a44" +
                           QByteArray("00000000").repeated(126 + 7) + "0c000000" +
                           QByteArray("00000000").repeated(25);
    ASSERT_EQ(Hex(ptz).size(), 670 + 3);
    Write(Command::SetCameraSet_PTZ, kEmpty, ptz);
    const ChannelSettings stored = Stored(kEmpty);
    const sys_camera_set& camera = stored.camera;
    EXPECT_EQ(std::tie(camera.DeviceID, camera.Port, camera.BaudRate, camera.Speed, camera.PatrolTimer,
                       camera.PatrolInterval, stored.presetNames[2], camera.AlarmPointPreset[7]),
              std::tuple(9, 3, 1, 4, true, 5, "2:D", 12));
    EXPECT_EQ(Read(Command::GetCameraSet_PTZ, kEmpty), Hex(ptz + "00000000").toHex());

    // The bit of the protocol's row, and nothing behind it.
    EXPECT_EQ(Read(Command::GetCameraSet_Support_PTZ, kCamera), "10000000");
    EXPECT_EQ(Read(Command::GetCameraSet_Support_PTZ, kEmpty), "00000000");
}

TEST_F(CameraCommandsTest, ABadRequestChangesNothing) {
    const ChannelSettings before = Stored(kEmpty);
    Send(Command::SetCameraSet_General, kEmpty, kGeneral.chopped(2));
    Send(Command::SetCameraSet_General, TestRecorder::kChannels, kGeneral);
    Send(Command::SetCameraSet_General, kEmpty,
         QByteArray(kGeneral).replace("01000000 03000000", "01000000 63000000"));
    Send(Command::SetReConnectCh, kEmpty, QByteArray(kGeneral).replace("901f0000", "00000100"));
    Send(Command::SetCameraSet_Schedual, kEmpty, "a7000000" + QByteArray("01").repeated(167) + "00000000");
    Send(Command::SetCameraSet_Schedual, kEmpty, "a8000000" + QByteArray("ff").repeated(168) + "00000000");
    Send(Command::ServerReqRefreshCameraSet_Schedual, kEmpty, "");
    EXPECT_EQ(raw->Answers(), QStringList());
    EXPECT_TRUE(Stored(kEmpty) == before);
}

TEST_F(CameraCommandsTest, OnlyTheRightSettingShowsACamerasLogin) {
    recorder.AddUser("viewer", {Right::Control, Right::Search});
    RawClient viewer(recorder.LoginOf("viewer"));
    for (const Request& request :
         {Request(kCamera, GeneralBlock::kGet), Request(Command::ReqRefreshCameraSet_General),
          Request(Command::ServerReqRefreshCameraSet_General)}) {
        const QByteArray shown = viewer.Ask(request);
        EXPECT_FALSE(shown.contains("hunter2") || shown.contains("root")) << request.Row().name;
        EXPECT_TRUE(raw->Ask(request).contains("hunter2"));
    }
}

TEST_F(CameraCommandsTest, AMuteCameraDelaysNothingElseAndItsFailureValuesAreNeverKept) {
    const auto camera = recorder.Simulated(kCamera);
    recorder.Connect(client);
    client.keys.PTZControl(kCamera, PtzOperation::SetPreset, QString("4:Door"));
    ASSERT_TRUE(Outcome([&](auto done) { client.cameras.LoadCamera(kCamera, done); }));
    const ChannelSettings read = Stored(kCamera);
    EXPECT_EQ(read.camera.FrameRate, 15);
    EXPECT_EQ(read.presetNames[4], "4:Door");

    camera->HoldRequests(true);
    Send(Command::GetDeviceIVS, kCamera, "");
    Send(GeneralBlock::kGet, kCamera, "");
    EXPECT_EQ(raw->Ask({kEmpty, GeneralBlock::kGet}).left(4), Hex("04000000"));
    camera->HoldRequests(false);
    raw->NextValues("AckDeviceIVS");
    raw->NextValues("AckCameraSet_General");

    camera->RefuseRequests(1000);
    // The edit that makes the blocks is given what was read afresh; the outputs' block, which carries
    // nothing that the reads bring, is made before them.
    ChannelSettings edited;
    ASSERT_TRUE(Save(kCamera, [&](ChannelSettings& settings) {
        edited = settings;
        settings.camera.Tag = "Gate";
        settings.camera.PatrolInterval = 9;
    }));
    EXPECT_EQ(edited.camera.FrameRate, -1);
    EXPECT_EQ(edited.motionAreas[0], MotionArea{.sensitivity = 5});
    ChannelSettings expected = read;
    expected.camera.Tag = "Gate";
    expected.camera.PatrolInterval = 9;
    EXPECT_TRUE(Stored(kCamera) == expected);

    camera->RefuseRequests(0);
    client.keys.PTZControl(kCamera, PtzOperation::RemovePreset, QString("4:Door"));
    ASSERT_TRUE(Outcome([&](auto done) { client.cameras.LoadPtz(kCamera, done); }));
    EXPECT_EQ(client.cameras.Channel(kCamera)->presetNames[4], kUnsetPreset);
}

TEST_F(CameraCommandsTest, TheClientSendsWhatHasChangedOnTopOfTheRecordersValues) {
    recorder.Store().EditCamera(kEmpty, [](sys_camera_set& camera) {
        camera.Reserved.FirstNumbers = {5, 6};
    });
    recorder.Connect(client);
    const auto edit = [](ChannelSettings& settings) {
        settings.camera.MaskRect[0] = {true, {1, 2, 3, 4}};
        settings.camera.Scheduale.Modes[3][4] = RecordMode::Event;
    };
    ChannelSettings expected = Stored(kEmpty);
    edit(expected);
    expected.camera.Tag = "Yard";
    client.cameras.Save(kEmpty, edit, {});
    EXPECT_TRUE(Save(kEmpty, [](ChannelSettings& settings) { settings.camera.Tag = "Yard"; }));
    EXPECT_TRUE(Stored(kEmpty) == expected);
    EXPECT_EQ(client.cameras.Camera(kEmpty)->Tag, "Yard");
    EXPECT_EQ(recorder.LogCount("Server", "Command:"), 3);
    EXPECT_FALSE(Save(kEmpty, [](ChannelSettings& settings) { settings.camera.HttpPort = 0; }));

    ASSERT_TRUE(Outcome([&](auto done) { client.cameras.LoadCamera(kCamera, done); }));
    const CameraCapabilities offered = client.cameras.Capabilities(kCamera);
    const CameraCapabilities actual = CameraCapabilities::Of(recorder.Live().Camera(kCamera));
    for (const auto& [command, list] : kChoiceLists)
        EXPECT_TRUE(!(offered.*list).isEmpty() && offered.*list == actual.*list) << RowOf(command).name;
    EXPECT_EQ(std::pair(offered.motionAreaCount, offered.sensitivity), std::pair(3, actual.sensitivity));
    EXPECT_NE(client.cameras.SupportsPTZ(kCamera), 0u);
    EXPECT_TRUE(Save(kCamera, [](ChannelSettings& settings) { settings.camera.Speed = 3; }));
    EXPECT_TRUE(WaitFor([&] { return !recorder.Simulated(kCamera)->Received<PtzCommand>().empty(); }));

    const SignalCount notices(*recorder.site, &LocalSite::RemoteReconnectBegun);
    const auto move = [](ChannelSettings& settings) { settings.camera.IP = "sim:size=160x120"; };
    const auto before = recorder.Simulated(kCamera);
    EXPECT_TRUE(Outcome([&](auto done) { client.cameras.Reconnect(kCamera, move, done); }));
    EXPECT_TRUE(WaitFor([&] { return recorder.Simulated(kCamera) != before; }));
    EXPECT_EQ(notices.count, 1);

    client.control.Disconnect();
    ChannelSettings cleared;
    cleared.camera.CameraType = CameraClient::kUnknownCameraKind;
    EXPECT_TRUE(*client.cameras.Channel(kEmpty) == cleared);
    EXPECT_FALSE(Save(kEmpty, edit));
}

// A relink that a client asks for ends in one line of the recorder's system log, with the camera's reason.
TEST_F(CameraCommandsTest, ARelinkThatAClientAsksForIsLoggedOnceWithItsReason) {
    const RtspCameras camera{{.login = "guard:right"}};
    const QString elsewhere = QUrl(camera.Url()).adjusted(QUrl::RemovePath).toString() + "/nothing";
    const struct {
        QString address, password, line;
    } cases[] = {
        {QString("rtsp://127.0.0.1:%1/cam1").arg(FreePort()), "",
         "Ch 03 - Connect Failed - The camera refuses the connection"},
        {camera.Url(), "wrong", "Ch 03 - Authorize Failed - The camera answers RTSP 401 Unauthorized"},
        {elsewhere, "right", "Ch 03 - Can't Detect Type - The camera answers RTSP 404 Not Found"},
    };
    recorder.Connect(client);
    for (const auto& [address, password, line] : cases) {
        const auto relink = [&](ChannelSettings& settings) {
            std::tie(settings.camera.IP, settings.camera.Account, settings.camera.Password) =
                std::tuple(address, "guard", password);
        };
        ASSERT_TRUE(Outcome([&](auto done) { client.cameras.Reconnect(kCamera, relink, done); }));
        EXPECT_TRUE(WaitFor([&] { return recorder.LogCount("System", line.toUtf8() + '\r') == 1; }, 10s))
            << line.toStdString();
    }
    recorder.Live().Poll().PollCameraEvents();
    for (const auto& [address, password, line] : cases)
        EXPECT_EQ(recorder.LogCount("System", line.toUtf8()), 1) << line.toStdString();
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Connect Failed\r"), 0);
}

// After a restart the recorder serves before its cameras are connected, and knows what they support
// only from then on.
TEST_F(CameraCommandsTest, APtzCameraThatComesOnLineAfterTheClientIsToldOf) {
    const auto login = [](const QString& password) {
        return [=](ChannelSettings& settings) {
            settings.camera.IP = "sim:size=320x240&ptz=PELCO-D&login=root:hunter2";
            settings.camera.Password = password;
        };
    };
    LocalSettings& settings = recorder.site->Settings();
    ASSERT_TRUE(Outcome([&](auto done) { settings.SaveChannels({{kCamera, login("wrong")}}, done); }));
    ASSERT_TRUE(WaitFor([&] { return !recorder.Live().Camera(kCamera).IsConnected(); }));
    recorder.Connect(client);
    ASSERT_TRUE(WaitFor([&] { return client.live.Status(kCamera).link == LinkStatus::LoginRefused; }));
    EXPECT_EQ(client.cameras.SupportsPTZ(kCamera), 0u);

    const SignalCount changes(client.cameras, &CameraClient::Changed);
    settings.SaveChannels({{kCamera, login("hunter2")}}, {});
    EXPECT_TRUE(WaitFor([&] { return client.cameras.SupportsPTZ(kCamera) != 0; }));
    EXPECT_GT(changes.count, 0);
}

TEST_F(CameraCommandsTest, SavesAtTheRecorderReachTheClientOnce) {
    const SignalCount refreshes(client.cameras, &CameraClient::Refreshed);
    recorder.Connect(client);
    ASSERT_TRUE(WaitFor([&] { return refreshes.count == 1; }));
    const SignalCount replaced(client.cameras, &CameraClient::Replaced);
    LocalSettings& settings = recorder.site->Settings();
    const auto edit = [](ChannelSettings& all) {
        all.camera.Tag = "Hall";
        all.camera.Scheduale.Modes[0][0] = RecordMode::Event;
        all.camera.PatrolInterval = 8;
        all.motionAreas[1].enabled = true;
    };
    settings.SaveChannels({{0, edit}}, {});
    EXPECT_TRUE(WaitFor([&] { return replaced.count >= 4; }));
    ChannelSettings mirrored = *client.cameras.Channel(0);
    edit(mirrored);
    EXPECT_TRUE(mirrored == *client.cameras.Channel(0));

    const ChannelDetections detections{{{DetectType::Counting, {.Type = DetectType::Counting, .Channel = 1}}},
                                       {{2, {{ActionType::PopUp, "Ch=1"}}}}};
    settings.SaveDetections({{1, [=](ChannelDetections& stored) { stored = detections; }}}, {});
    EXPECT_TRUE(WaitFor([&] { return client.cameras.Camera(1)->Detections == detections.detections; }));
    EXPECT_EQ(client.cameras.Camera(1)->AlarmActions, detections.alarmActions);

    const ChannelDetections actions{.alarmActions = detections.alarmActions};
    EXPECT_TRUE(Outcome([&](auto done) {
        client.cameras.SaveDetections({{3, [=](ChannelDetections& stored) { stored = actions; }}}, done);
    }));
    EXPECT_EQ(Stored(3).camera.AlarmActions, actions.alarmActions);
    EXPECT_EQ(Stored(1).camera.Detections, detections.detections);
    EXPECT_EQ(std::pair(replaced.count, refreshes.count), std::pair(5, 3));

    // An edit is given what the recorder holds at the save, not what the client was told before.
    recorder.Store().EditCamera(3, [](sys_camera_set& camera) {
        camera.Detections[DetectType::VideoLoss] = {.Type = DetectType::VideoLoss, .Channel = 3};
    });
    EXPECT_TRUE(Outcome([&](auto done) {
        client.cameras.SaveDetections({{3,
                                        [](ChannelDetections& held) {
                                            held.alarmActions[5] = {{ActionType::PopUp, "Ch=4"}};
                                        }}},
                                      done);
    }));
    EXPECT_EQ(Stored(3).camera.Detections.size(), 1U);
    EXPECT_EQ(Stored(3).camera.AlarmActions.size(), 2U);
}

// A block whose acknowledgement was lost may have been saved. The next save of that block, while the
// lost answer might still come, is saved whole or names the page that it could not save; its other
// blocks are saved all the same.
TEST_F(CameraCommandsTest, ASaveBehindALostAcknowledgementIsWhole) {
    FaultyLine line(recorder.port);
    RecorderClient remote(2s);
    recorder.Connect(remote, "admin", line.Port());
    const auto save = [&](const SettingsService::ChannelEdit& edit) {
        return Outcome([&](auto done) { remote.cameras.Save(kCamera, edit, done); });
    };

    line.Lose("AckSetCameraSet_General");
    const Status unconfirmed = save([](ChannelSettings& settings) { settings.camera.Tag = "Yard"; });
    EXPECT_EQ(unconfirmed.Message(),
              "The General page may have been saved, but the recorder has not confirmed it.\n"
              "Close the camera set-up without saving and open it again to see what the recorder holds.");
    EXPECT_EQ(Stored(kCamera).camera.Tag, "Yard");
    ASSERT_EQ(line.Lost(), 1);

    const Status second = save([](ChannelSettings& settings) {
        settings.camera.Tag = "Gate";
        settings.camera.Scheduale.Modes[3][4] = RecordMode::Motion;
    });
    // The General block goes behind the claim that the lost answer left, as a read would, and is cut by
    // neither the schedule's block nor a click: the recorder holds the whole save.
    EXPECT_TRUE(second) << second.Message().toStdString();
    EXPECT_EQ(Stored(kCamera).camera.Scheduale.Modes[3][4], RecordMode::Motion);
    EXPECT_EQ(Stored(kCamera).camera.Tag, "Gate");
}

// The channels of a save go side by side, each on its own connection: the recorder holds every
// channel's block before any acknowledgement has reached the client.
TEST_F(CameraCommandsTest, TheChannelsOfASaveGoSideBySide) {
    FaultyLine line(recorder.port);
    RecorderClient remote;
    recorder.Connect(remote, "admin", line.Port());
    line.Hold("AckSetCameraSet_General");
    std::map<int, SettingsService::ChannelEdit> edits;
    for (int channel = 0; channel < TestRecorder::kChannels; ++channel)
        edits[channel] = [](ChannelSettings& settings) { settings.camera.ShowTime = true; };
    std::optional<Status> saved;
    remote.settings.SaveChannels(edits, [&](const Status& status) { saved = status; });

    EXPECT_TRUE(WaitFor([&] { return line.Held() == TestRecorder::kChannels; }));
    EXPECT_TRUE(std::ranges::all_of(std::views::iota(0, TestRecorder::kChannels),
                                    [&](int channel) { return Stored(channel).camera.ShowTime; }));
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(line.Release(), TestRecorder::kChannels);
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
    EXPECT_TRUE(*saved) << saved->Message().toStdString();
    EXPECT_TRUE(remote.cameras.Camera(TestRecorder::kChannels - 1)->ShowTime);
}

// One message for the whole save, page by page; it names the channels when the save had several.
TEST(CameraSaveStatus, NamesEachPageThatWasNotSavedOrMayNotHaveBeen) {
    using Ends = std::map<int, ChannelSaveEnd>;
    const ChannelSaveEnd saved;
    const ChannelSaveEnd unsentGeneral{
        .unacknowledged = {{Command::SetCameraSet_General, BlockEnd::Unreachable}}};
    const ChannelSaveEnd unconfirmedPtz{
        .unacknowledged = {{Command::SetCameraSet_PTZ, BlockEnd::Unconfirmed},
                           {Command::SetCameraSet_General, BlockEnd::Unreachable}}};
    const QString lookAgain =
        "\nClose the camera set-up without saving and open it again to see what the recorder holds.";
    // A save of which nothing surely failed is only in doubt.
    const struct {
        Ends ends;
        QString message;
        bool isOnlyInDoubt = false;
    } cases[] = {
        {{{2, saved}, {3, saved}}, ""},
        {{{2, unsentGeneral}}, "The General page was not saved: the recorder did not answer."},
        {{{0, unsentGeneral}, {1, unconfirmedPtz}, {2, unsentGeneral}, {4, unsentGeneral}, {5, saved}},
         "The General page of channels 1-3, 5 was not saved: the recorder did not answer.\n"
         "The Pan/Tilt page of channel 2 may have been saved, but the recorder has not confirmed it." +
             lookAgain},
        {{{1, {.isUnread = true}}, {2, {.refused = Status::Failure("Ch 3 - Invalid value: IP")}}},
         "Ch 3 - Invalid value: IP\nNothing of channel 2 was saved: the recorder did not answer."},
        // The outputs' block went ahead of the reads, and got no answer either.
        {{{3, {.isUnread = true, .isOutputsInDoubt = true}}},
         "Only the I/O page may have been saved, but the recorder did not answer." + lookAgain},
        {{{6, {.unacknowledged = {{Command::SetReConnectCh, BlockEnd::Unconfirmed}}}}},
         "The General page may have been saved, but the recorder has not confirmed it." + lookAgain,
         true},
        {{{1, {.unacknowledged = {{Command::SetGPIO, BlockEnd::Unconfirmed}}}},
          {2, {.unacknowledged = {{Command::SetCameraSet_Schedual, BlockEnd::Unconfirmed}}}}},
         "The Schedule page of channel 3 may have been saved, but the recorder has not confirmed it.\n"
         "The I/O page of channel 2 may have been saved, but the recorder has not confirmed it." +
             lookAgain,
         true},
        // Held back behind a click whose answer is overdue, it never went out.
        {{{3, {.unacknowledged = {{Command::SetGPIO, BlockEnd::HeldBack}}}},
          {4, {.unacknowledged = {{Command::SetGPIO, BlockEnd::Unconfirmed}}}}},
         "The I/O page of channel 4 was not saved: it was not sent, as the recorder's answer to a "
         "request sent before it is overdue.\n"
         "The I/O page of channel 5 may have been saved, but the recorder has not confirmed it." +
             lookAgain},
        // The recorder said that it did not carry it out; one that brought a new mode may have come too
        // late for it.
        {{{2, {.unacknowledged = {{Command::SetOutputTiming, BlockEnd::NotCarriedOut}}}},
          {5, {.unacknowledged = {{Command::SetOutputTiming, BlockEnd::NotCarriedOutInTime}}}}},
         "The I/O page of channel 3 was not saved: the recorder did not carry it out.\n"
         "The I/O page of channel 6 was not saved: the recorder did not carry it out, as it reached the "
         "recorder too late to change the outputs' mode, or could not be stored. The relays are as they "
         "were, and the recorder's system log says why."},
        // The outputs need the right Control, which a user who may change the settings can lack.
        {{{0, {.unacknowledged = {{Command::SetGPIO, BlockEnd::NotAllowed}}}}, {1, saved}},
         "The I/O page of channel 1 was not saved: this user has no right to Control."},
    };
    for (const auto& [ends, message, isOnlyInDoubt] : cases) {
        const Status status = SaveStatus(ends);
        EXPECT_EQ(status.Message(), message);
        EXPECT_EQ(bool(status), message.isEmpty());
        EXPECT_EQ(status.IsUnconfirmed(), isOnlyInDoubt) << message.toStdString();
    }
}

TEST_F(CameraCommandsTest, DetectionsPassToAndFromACamera) {
    const QByteArray area = "0a000000 14000000 1e000000 28000000";
    const QByteArray foreignObject =
        "03000000 01 07000000 a00f0000 03000000" + area.repeated(2) + QByteArray("00").repeated(16);
    const QByteArray lines =
        "01000000 02000000 64000000 02000000 01000000"
        "01000000 32000000 64000000 32000000 ffffffff";
    const QByteArray counting = "08000000 01 06000000 d0070000";
    Send(Command::SetDeviceIVS, kCamera,
         "02000000" + foreignObject + "00000000" + area + counting + "00000000 02000000" + lines + area);

    // Each comes back with three areas, and with the lines that the camera keeps for its kind.
    const QByteArray read = Read(Command::GetDeviceIVS, kCamera);
    EXPECT_TRUE(read.contains(Hex(foreignObject + "00000000" + area).toHex()));
    EXPECT_TRUE(read.contains(
        Hex(counting + "03000000" + QByteArray("00").repeated(48) + "02000000" + lines + area).toHex()));
    EXPECT_EQ(Read(Command::GetDeviceIVS, kEmpty), "00000000");
}

}  // namespace
}  // namespace kelvo::test
