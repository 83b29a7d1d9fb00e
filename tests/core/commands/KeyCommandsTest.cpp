#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/remote/site/RemoteCamera.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

using optolink::DvrCommand;
using optolink::Outputs;
using optolink::PtzCommand;

class KeyCommandsTest : public testing::Test {
protected:
    KeyCommandsTest() {
        recorder.AddUser("guard", {Right::Control});
        recorder.AddCamera(kCamera);
        recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) { camera.IP += "&dvr=16"; });
        recorder.Start();
    }

    // What the camera gets from `action`.
    template <class Kind>
    Kind Reaching(auto action) {
        const auto received = [&] { return recorder.Simulated(kCamera)->Received<Kind>(); };
        const size_t before = received().size();
        action();
        return WaitFor([&] { return received().size() > before; }, 10s) ? received().back() : Kind();
    }

    static QByteArray Key(const std::string& name, auto... values) {
        return EncodeCommand(CommandKind::Set, name, int32_t(kCamera), values...);
    }

    static constexpr int kCamera = 2;
    RemoteRecorder recorder;
    RecorderClient client;
};

TEST_F(KeyCommandsTest, EachNameReachesTheCameraAsItsNumber) {
    const std::pair<std::string, int> ptzKeys[] = {
        {"UP", 4},          {"LEFT", 6},        {"DOWN", 5},          {"RIGHT", 7},
        {"UP_START", 8},    {"LEFT_START", 10}, {"DOWN_START", 9},    {"RIGHT_START", 11},
        {"STOP", 3},        {"HOME", 16},       {"UR", 13},           {"UL", 12},
        {"DR", 15},         {"DL", 14},         {"DEVICEID", 31},     {"SPEED", 33},
        {"ZOOMIN", 18},     {"ZOOMOUT", 19},    {"FOCUSIN", 20},      {"FOCUSOUT", 21},
        {"IRISOPEN", 22},   {"IRISCLOSE", 23},  {"AUTOSCAN", 24},     {"STOPSCAN", 25},
        {"AUTOPATROL", 26}, {"STOPPATROL", 27}, {"AUTOTOUR", 28},     {"STOPTOUR", 29},
        {"OSD_MENU", 37},   {"POINT", 34},      {"ALARM_PRESET", 46},
    };
    std::vector<std::pair<std::string, int>> dvrKeys = {
        {"UP", 0xB0},   {"DOWN", 0xB1},   {"LEFT", 0xB2},  {"RIGHT", 0xB3}, {"AUTO", 0xC0},
        {"QUAD", 0xD0}, {"SELECT", 0xC1}, {"ENTER", 0xC2}, {"FRW", 0xA0},   {"RW", 0xA1},
        {"PRW", 0xA2},  {"STOP", 0xA3},   {"PFW", 0xA4},   {"PLAY", 0xA5},  {"FFW", 0xA6},
    };
    for (int number = 1; number <= 16; ++number)
        dvrKeys.emplace_back("CH" + std::to_string(number), number);

    RawClient raw(recorder.LoginOf("guard", kCamera));
    for (const auto& [key, number] : ptzKeys) {
        ASSERT_EQ(int(Reaching<PtzCommand>([&] { raw.Send(Key("SetPTZ_" + key, 1, 1)); }).operation), number);
        EXPECT_EQ(raw.NextValues("AckSetPTZ_" + key), QByteArray::fromHex("02000000"));
    }
    for (const auto& [key, number] : dvrKeys) {
        ASSERT_EQ(int(Reaching<DvrCommand>([&] { raw.Send(Key("SetDVR_" + key)); }).key), number);
        EXPECT_EQ(raw.NextValues("AckSetDVR_" + key), QByteArray::fromHex("02000000"));
    }
    EXPECT_EQ(recorder.LogCount("Server", "User: guard CH: 2 Command: AckSet"), 62);

    raw.Send(Key("SetPTZ_SPEED"));
    raw.Send({TestRecorder::kChannels, Command::SetPTZ_UP});
    raw.Send({-1, Command::SetDVR_UP});
    EXPECT_EQ(raw.Answers(), QStringList());
}

TEST_F(KeyCommandsTest, TheClientSendsOperationsWithTheirValues) {
    recorder.Connect(client, "guard");
    const auto press = [&](PtzOperation operation, PtzArgument argument) {
        return Reaching<PtzCommand>([&] { client.keys.PTZControl(kCamera, operation, argument); });
    };
    EXPECT_EQ(press(PtzOperation::SetSpeed, 7).speed, 7);
    EXPECT_EQ(press(PtzOperation::SetAlarmPreset, AlarmPreset{5, 12}),
              (PtzCommand{.operation = PtzOperation::SetAlarmPreset, .number = 12, .alarmPoint = 5}));
    EXPECT_EQ(Reaching<DvrCommand>([&] { client.keys.SendDVRKey(kCamera, DvrKey::Quad); }).key, DvrKey::Quad);

    std::vector<bool> taken;
    const auto note = [&](bool was) { taken.push_back(was); };
    client.keys.PTZControl(kCamera, PtzOperation::GoToPreset, {}, note);
    client.keys.PTZControl(kCamera, PtzOperation::Home, {}, note);
    EXPECT_TRUE(WaitFor([&] { return taken == std::vector{false, true}; }));

    const CCamera& camera = recorder.Live().Camera(kCamera);
    const CameraFittings fittings{16, camera.GetInputCount(), camera.GetOutputCount()};
    ASSERT_GT(fittings.outputs, 0);
    EXPECT_TRUE(WaitFor([&] { return client.keys.Fittings(kCamera) == fittings; }));
    EXPECT_EQ(client.keys.Fittings(0), CameraFittings());
}

TEST_F(KeyCommandsTest, OutputsNeedControlAndTheirReactionsSettingToo) {
    const QByteArray request = RawRequest(
        Command::SetGPIO, QByteArray::fromHex("02000000 00000000 09000000 00010000"
                                              "01 00 03000000 01000000 010000006d 00 04000000"
                                              "00 01 05000000 00000000 00000000 01 06000000 01 07000000"));
    const sys_camera_set before = *recorder.Store().Camera(kCamera);
    RawClient guard(recorder.LoginOf("guard"));
    EXPECT_EQ(Reaching<Outputs>([&] { guard.Send(request); }), (Outputs{0, 9, {false, true, false, false}}));
    EXPECT_EQ(guard.NextValues("AckSetGPIO"), QByteArray::fromHex("02000000"));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Motion, before.Motion);

    RawClient admin(recorder.LoginOf());
    admin.Send(request);
    admin.NextValues("AckSetGPIO");
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Alarm, (event_message{.Sound = true,
                                                                      .SoundTimer = 5,
                                                                      .Popup = true,
                                                                      .PopupTimer = 6,
                                                                      .GoToPreset = true,
                                                                      .PresetPoint = 7}));
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Motion,
              (event_message{true, false, 3, SoundKind::File, "m", false, 4}));
}

// A client is never told how the camera's outputs switch: its clicks switch them as the camera has them,
// each the output clicked and no other, whatever connections came and went between.
TEST_F(KeyCommandsTest, AClientsClickSwitchesTheOutputClickedAsTheCameraHasItAndOnlyItsOwnChoiceIsASetting) {
    recorder.Connect(client, "guard");
    sys_camera_set pulse;  // the camera's own, set at the recorder
    pulse.OutputMode = Outputs::kTriggerMode;
    pulse.OutputInterval = 10;
    EXPECT_EQ(Reaching<Outputs>([&] { recorder.Live().Camera(kCamera).SetOutputState(pulse); }),
              (Outputs{Outputs::kTriggerMode, 10}));

    RemoteCamera camera(client, kCamera);
    sys_camera_set known;  // all that the client knows: on and off, 5 s
    // As the live window's output buttons do.
    const auto click = [&](int output) {
        camera.GetOutputState(known);
        known.OutputState[output] = known.OutputMode == Outputs::kTriggerMode || !known.OutputState[output];
        return Reaching<Outputs>([&] { camera.SetOutputState(known, {}); });
    };
    EXPECT_EQ(click(1), (Outputs{Outputs::kTriggerMode, 10, {false, true}}));
    EXPECT_EQ(click(1), (Outputs{Outputs::kTriggerMode, 10, {false, true}}));
    EXPECT_EQ(click(3), (Outputs{Outputs::kTriggerMode, 10, {false, false, false, true}}));

    // What the client chooses itself is its setting, and what it then knows.
    known.OutputMode = 0;
    known.OutputInterval = 7;
    known.OutputState = {};
    EXPECT_EQ(Reaching<Outputs>([&] { camera.SetOutputState(known, {}); }), (Outputs{0, 7}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, 7);
    EXPECT_EQ(click(0), (Outputs{0, 7, {true}}));
    EXPECT_EQ(click(2), (Outputs{0, 7, {true, false, true}}));
    EXPECT_EQ(click(0), (Outputs{0, 7, {false, false, true}}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, true, false}));

    // A second client has not seen that choice: it switches, and the camera keeps its mode and time.
    RecorderClient second;
    recorder.Connect(second, "guard");
    Reaching<Outputs>([&] { recorder.Live().Camera(kCamera).SetOutputState(pulse); });
    sys_camera_set fresh;
    fresh.OutputState[1] = true;
    EXPECT_EQ(Reaching<Outputs>([&] { second.keys.SetOutputState(kCamera, fresh); }),
              (Outputs{Outputs::kTriggerMode, 10, {false, true}}));

    // The first client loses the channel's connection, which carries the outputs, or all of them, and
    // gets them back: the recorder has forgotten what it switched, and so has the client. Its choice,
    // which the recorder holds, is no new setting, and a click switches the output clicked alone.
    int logins = 0;  // of the channel's connection
    const QObject scope;
    QObject::connect(&client.control, &CClientControl::ChannelConnected, &scope,
                     [&](int channel) { logins += channel == kCamera; });
    for (const Connect_Info& connection : recorder.site->Server().Connections()) {
        if (connection.Client.channel == kCamera)
            VORN_M4_ServerDisconnect(connection.Client);
    }
    ASSERT_TRUE(WaitFor([&] { return logins == 1; }));
    EXPECT_EQ(click(1), (Outputs{Outputs::kTriggerMode, 10, {false, true}}));
    EXPECT_EQ(click(2), (Outputs{Outputs::kTriggerMode, 10, {false, false, true}}));

    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(true));
    ASSERT_TRUE(WaitFor([&] { return logins == 2; }));
    EXPECT_EQ(click(3), (Outputs{Outputs::kTriggerMode, 10, {false, false, false, true}}));
}

// A change of the mode, saved as the set-up saves it between two clicks, brings the outputs to rest, and
// the click after it switches the output clicked alone, in the mode that the camera has now: either
// way round.
TEST_F(KeyCommandsTest, AClickAfterAModeChangeSwitchesTheOutputClickedAlone) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    const auto click = [&](int output) {
        sys_camera_set known = *recorder.Store().Camera(kCamera);  // as the client has it
        camera.GetOutputState(known);
        if (known.OutputMode == Outputs::kTriggerMode)
            known.OutputState = {};
        known.OutputState[output] = known.OutputMode == Outputs::kTriggerMode || !known.OutputState[output];
        return Reaching<Outputs>([&] { camera.SetOutputState(known, {}); });
    };
    const auto save = [&](int mode) {
        sys_camera_set saved = *recorder.Store().Camera(kCamera);
        saved.OutputMode = mode;
        return Reaching<Outputs>([&] { client.keys.SetOutputState(kCamera, saved); });
    };
    ASSERT_EQ(save(Outputs::kTriggerMode).mode, Outputs::kTriggerMode);
    EXPECT_EQ(click(0).states, (std::array{true, false, false, false}));
    EXPECT_EQ(save(0).states, (std::array{false, false, false, false}));
    EXPECT_EQ(click(1).states, (std::array{false, true, false, false}));

    EXPECT_EQ(click(0).states, (std::array{true, true, false, false}));
    EXPECT_EQ(save(Outputs::kTriggerMode).states, (std::array{false, false, false, false}));
    const Outputs pulse = click(2);
    EXPECT_EQ(pulse.mode, Outputs::kTriggerMode);
    EXPECT_EQ(pulse.states, (std::array{false, false, true, false}));
    EXPECT_EQ(save(0).states, (std::array{false, false, false, false}));
    EXPECT_EQ(click(3).states, (std::array{false, false, false, true}));
}

// The client shows a switch as made only when it is acknowledged: one that the camera refused is not, and
// the states that the recorder notes stay as they were.
TEST_F(KeyCommandsTest, AnOutputSwitchThatTheCameraRefusesGetsNoAcknowledgement) {
    recorder.Connect(client, "guard");
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    const auto writes = [&] { return recorder.Simulated(kCamera)->Received<Outputs>().size(); };
    RemoteCamera same(client, kCamera);
    const auto click = [&](RemoteCamera& camera, int output) {
        sys_camera_set known;
        camera.GetOutputState(known);
        known.OutputState[output] = !known.OutputState[output];
        std::optional<bool> acknowledged;
        camera.SetOutputState(known, [&](bool taken) { acknowledged = taken; });
        EXPECT_TRUE(WaitFor([&] { return acknowledged.has_value(); }, 10s));
        return acknowledged.value_or(true);
    };
    const std::array<bool, 4> before = recorder.Store().Camera(kCamera)->OutputState;

    recorder.Simulated(kCamera)->RefuseRequests(2);  // the switch and its second try
    EXPECT_FALSE(click(same, 1));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, before);
    EXPECT_EQ(recorder.LogCount("System",
                                "Ch 03 - The camera refused the switch of output 2: refused by the "
                                "simulated camera"),
              1);

    // Neither end takes it for made: a confirmed click of another output leaves it alone, and the client
    // cannot tell that output's state; a click on it asks for the same switch again, which is made.
    EXPECT_EQ(same.UnknownOutputs(), OutputSet(0b0010));
    const auto switches = [&] { return recorder.Simulated(kCamera)->Received<Outputs>().size(); };
    const size_t made = switches();
    ASSERT_TRUE(WaitFor([&] {
        sys_camera_set known;
        same.GetOutputState(known);
        known.OutputState[3] = true;
        std::optional<bool> acknowledged;
        same.SetOutputState(known, [&](bool taken) { acknowledged = taken; });
        return WaitFor([&] { return acknowledged.has_value(); }, 10s) && *acknowledged;
    }));
    EXPECT_EQ(recorder.Simulated(kCamera)->Received<Outputs>().back().states,
              (std::array{before[0], before[1], before[2], true}));
    EXPECT_EQ(same.UnknownOutputs(), OutputSet(0b0010));
    sys_camera_set again;
    same.GetOutputState(again);
    std::optional<bool> acknowledged;
    same.SetOutputState(again, [&](bool taken) { acknowledged = taken; });
    ASSERT_TRUE(WaitFor([&] { return acknowledged.has_value(); }, 10s));
    EXPECT_TRUE(*acknowledged);
    EXPECT_EQ(recorder.Simulated(kCamera)->Received<Outputs>().back().states,
              (std::array{before[0], true, before[2], true}));
    EXPECT_GT(switches(), made + 1);
    EXPECT_EQ(same.UnknownOutputs(), OutputSet());

    // On the same connection, a click would now wait behind the answer that may still come.
    RecorderClient second;
    recorder.Connect(second, "guard");
    const size_t written = writes();
    RemoteCamera other(second, kCamera);
    EXPECT_TRUE(click(other, 2));
    EXPECT_EQ(writes(), written + 1);
    EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[2]);
}

// A client cannot know which keys a camera lacks: the system log tells of each that the camera refused.
TEST_F(KeyCommandsTest, AKeyThatTheCameraRefusesIsNotedInTheSystemLog) {
    RawClient raw(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    recorder.Simulated(kCamera)->RefuseRequests(2);  // one write and its second try
    raw.Send(Key("SetPTZ_IRISOPEN"));
    EXPECT_TRUE(
        WaitFor([&] { return recorder.LogCount("System", "Ch 03 - The camera refused SetPTZ_IRISOPEN"); }));
    EXPECT_EQ(Reaching<PtzCommand>([&] { raw.Send(Key("SetPTZ_IRISCLOSE")); }).operation,
              PtzOperation::IrisClose);
    EXPECT_EQ(recorder.LogCount("System", "The camera refused"), 1);
}

TEST_F(KeyCommandsTest, AlarmActionsAreSavedWholeOrNotAtAll) {
    const QByteArray area = "01000000 02000000 03000000 04000000";
    const QByteArray channel =
        "01000000"                                         // channel 1
        "01000000 03000000 02000000"                       // input 3 with two actions
        "04000000 0100000078 04000000 0100000079"          //
        "01000000 01000000 03000000 01 07000000 e8030000"  // a foreign object
        "04000000" +
        area.repeated(4) +  // an area too many
        "01000000" + area + "ffffffff" + area + "01000000 02000000 00000000";
    RawClient raw(recorder.LoginOf());
    const QByteArray noSuchChannel = "06000000 00000000 00000000";
    raw.Send(RawRequest(Command::SetAlarmActions, QByteArray::fromHex("02000000" + channel + noSuchChannel)));
    raw.Send(RawRequest(Command::SetAlarmActions, QByteArray::fromHex("02000000" + channel)));
    EXPECT_EQ(raw.Answers(), QStringList());
    EXPECT_TRUE(recorder.Store().Camera(1)->Detections.empty());

    raw.Send(RawRequest(Command::SetAlarmActions, QByteArray::fromHex("01000000" + channel)));
    EXPECT_EQ(raw.NextValues("AckSetAlarmActions"), "");
    const AreaRect rect{1, 2, 3, 4};
    const ChannelDetections expected{{{DetectType::ForeignObj,
                                       {.Type = DetectType::ForeignObj,
                                        .Channel = 1,
                                        .Sensitivity = 7,
                                        .Interval = 1000,
                                        .Areas = {rect, rect, rect},
                                        .Lines = {{{1, 2, 3, 4, -1}}},
                                        .SizeFilter = rect,
                                        .Actions = {{ActionType::SendMail, ""}}}}},
                                     {{3, {{ActionType::PopUp, "x"}}}}};
    const auto stored = [&](int of) {
        const auto camera = recorder.Store().Camera(of);
        return ChannelDetections{camera->Detections, camera->AlarmActions};
    };
    EXPECT_TRUE(stored(1) == expected);
    EXPECT_TRUE(recorder.folder.Read("DetectConfig.ini").contains("1000"));

    raw.Ask({Command::SetAlarmActions, AlarmActionsBlock::Of({{0, {}}, {1, expected}})});
    EXPECT_TRUE(stored(1) == expected);
}

}  // namespace
}  // namespace kelvo::test
