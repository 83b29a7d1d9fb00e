#include <QTimer>
#include <thread>

#include "core/commands/CameraKeys.h"
#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
#include "core/remote/site/RemoteCamera.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

using optolink::DvrCommand;
using optolink::Outputs;
using optolink::PtzCommand;
using VORN_NET::kHeldMoveRepeat;
using VORN_NET::kHeldMoveSilence;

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

    // As the live window's output buttons do: the states that a click of `output` sends.
    static sys_camera_set Clicked(RemoteCamera& camera, const RecorderClient& by, int output) {
        sys_camera_set known = *by.cameras.Camera(kCamera);
        camera.GetOutputState(known);
        if (known.OutputMode == Outputs::kTriggerMode)
            known.OutputState = {};
        known.OutputState[output] = known.OutputMode == Outputs::kTriggerMode || !known.OutputState[output];
        return known;
    }
    Outputs Click(RemoteCamera& camera, const RecorderClient& by, int output) {
        const sys_camera_set states = Clicked(camera, by, output);
        return Reaching<Outputs>([&] { camera.SetOutputState(states, {}); });
    }
    // As the camera set-up saves its I/O page.
    static void SaveOutputs(RecorderClient& by, int mode, int interval, SettingsService::Done done) {
        by.cameras.Save(
            kCamera,
            [=](ChannelSettings& settings) {
                settings.camera.OutputMode = mode;
                settings.camera.OutputInterval = interval;
            },
            std::move(done));
    }
    static Status SaveOutputs(RecorderClient& by, int mode, int interval) {
        return Outcome([&](auto done) { SaveOutputs(by, mode, interval, done); });
    }
    std::vector<Outputs> Relays() { return recorder.Simulated(kCamera)->Received<Outputs>(); }
    // The relays' states that the camera noted from `mark` on.
    std::vector<std::array<bool, 4>> RelaysSince(size_t mark) {
        std::vector<std::array<bool, 4>> states;
        for (const Outputs& outputs : Relays() | std::views::drop(mark))
            states.push_back(outputs.states);
        return states;
    }

    // Ends every connection of the camera's channel; true once `client`'s has logged in again.
    bool DropChannelConnections(RecorderClient& again) {
        int logins = 0;
        const QObject scope;
        QObject::connect(&again.control, &CClientControl::ChannelConnected, &scope,
                         [&](int channel) { logins += channel == kCamera; });
        for (const Connect_Info& connection : recorder.site->Server().Connections()) {
            if (connection.Client.channel == kCamera)
                VORN_M4_ServerDisconnect(connection.Client);
        }
        return WaitFor([&] { return logins == 1; });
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
    ASSERT_TRUE(DropChannelConnections(client));
    EXPECT_EQ(click(1), (Outputs{Outputs::kTriggerMode, 10, {false, true}}));
    EXPECT_EQ(click(2), (Outputs{Outputs::kTriggerMode, 10, {false, false, true}}));

    int logins = 0;  // of the channel's connection
    const QObject scope;
    QObject::connect(&client.control, &CClientControl::ChannelConnected, &scope,
                     [&](int channel) { logins += channel == kCamera; });
    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(true));
    ASSERT_TRUE(WaitFor([&] { return logins == 1; }));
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

// A save of the I/O page switches no output: not one that this client latched on, nor one that it
// pulsed, whoever set the mode and time that it brings first, and after a new connection; the click
// after it switches the output clicked alone. The relays are read from the camera.
TEST_F(KeyCommandsTest, ASaveOfTheOutputsSwitchesNoneAndTheNextClickOnlyTheOutputClicked) {
    recorder.Connect(client);
    RecorderClient other;
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    const auto click = [&](int output) { return Click(camera, client, output).states; };
    using States = std::vector<std::array<bool, 4>>;

    // On and off: relay 1 latched on stays on through saves of a time that the other client set first,
    // of that time again, and of a new one.
    EXPECT_EQ(click(0), (std::array{true, false, false, false}));
    size_t mark = Relays().size();
    EXPECT_TRUE(SaveOutputs(other, 0, 9));
    EXPECT_TRUE(SaveOutputs(client, 0, 9));
    EXPECT_TRUE(SaveOutputs(client, 0, 12));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, 12);
    EXPECT_EQ(click(1), (std::array{true, true, false, false}));
    States seen = RelaysSince(mark);
    seen.pop_back();
    EXPECT_EQ(seen, States(seen.size(), {true, false, false, false}));

    // The channel's connections are made anew: the recorder and the client have forgotten what this one
    // switched, and a save still switches nothing.
    ASSERT_TRUE(DropChannelConnections(client));
    ASSERT_TRUE(
        WaitFor([&] { return other.control.IsChannelConnected(kCamera) && camera.GetOutputCount() > 0; }));
    mark = Relays().size();
    EXPECT_TRUE(SaveOutputs(client, 0, 20));
    EXPECT_EQ(click(2), (std::array{true, true, true, false}));
    seen = RelaysSince(mark);
    seen.pop_back();
    EXPECT_EQ(seen, States(seen.size(), {true, true, false, false}));

    // Delay switch: the new mode brings the outputs to rest, and then no save pulses one.
    EXPECT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 3));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, 3}; }));
    EXPECT_EQ(click(3), (std::array{false, false, false, true}));
    mark = Relays().size();
    EXPECT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 7));
    EXPECT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 7));
    EXPECT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 9));
    EXPECT_EQ(click(0), (std::array{true, false, false, false}));
    seen = RelaysSince(mark);
    seen.pop_back();
    EXPECT_EQ(seen, States(seen.size(), {false, false, false, false}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, 9);
}

// A click made while a save of the I/O page waits for its answer goes behind it, in the mode saved, and
// leaves that mode. A save behind a click whose answer is missing is not sent, and says so.
TEST_F(KeyCommandsTest, AClickBehindASaveOfTheOutputsKeepsItsModeAndASaveBehindALostClickTellsWhy) {
    FaultyLine line(recorder.port);
    RecorderClient remote;
    recorder.Connect(remote, "admin", line.Port());
    RemoteCamera camera(remote, kCamera);
    std::optional<bool> latched;
    camera.SetOutputState(Clicked(camera, remote, 0), [&](bool taken) { latched = taken; });
    ASSERT_TRUE(WaitFor([&] { return latched == true; }));

    line.Hold("AckSetGPIO");
    std::optional<Status> saved;
    SaveOutputs(remote, Outputs::kTriggerMode, 4, [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return line.Held() == 1; }));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
    const size_t mark = Relays().size();
    std::optional<bool> pulsed;
    camera.SetOutputState(Clicked(camera, remote, 2), [&](bool taken) { pulsed = taken; });
    EXPECT_EQ(line.Release(), 1);
    ASSERT_TRUE(WaitFor([&] { return saved.has_value() && pulsed.has_value(); }));
    EXPECT_TRUE(*saved) << saved->Message().toStdString();
    EXPECT_TRUE(*pulsed);
    EXPECT_TRUE(WaitFor([&] {
        return std::ranges::count(RelaysSince(mark), std::array{false, false, true, false}) == 1;
    }));
    EXPECT_EQ(RelaysSince(mark).back(), (std::array{false, false, true, false}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, 4);

    // The answer to a click is lost: the save that follows once that answer is overdue waits behind it,
    // and is not sent.
    line.Lose("AckSetGPIO");
    EXPECT_EQ(Click(camera, remote, 1).states, (std::array{false, true, false, false}));
    const size_t clicked = Relays().size();
    (void)WaitFor([] { return false; }, 1s);
    EXPECT_EQ(SaveOutputs(remote, 0, 4).Message(),
              "The I/O page was not saved: it was not sent, as the recorder's answer to a request sent "
              "before it is overdue.");
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
    EXPECT_EQ(Relays().size(), clicked);
    EXPECT_EQ(remote.cameras.Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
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

// A new mode brings the outputs to rest: a switch that the camera refused before it is no longer in
// doubt, and a click that sends the states unchanged does not make it late.
TEST_F(KeyCommandsTest, ASwitchRefusedBeforeAModeChangeIsNeitherInDoubtNorMadeAfterIt) {
    RecorderClient quick(1s);
    recorder.Connect(quick);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    RemoteCamera camera(quick, kCamera);
    recorder.Simulated(kCamera)->RefuseRequests(2);  // the switch and its second try
    std::optional<bool> latched;
    camera.SetOutputState(Clicked(camera, quick, 1), [&](bool taken) { latched = taken; });
    ASSERT_TRUE(WaitFor([&] { return latched.has_value(); }, 10s));
    ASSERT_FALSE(*latched);
    ASSERT_EQ(camera.UnknownOutputs(), OutputSet(0b0010));

    // Each save may first be held back behind the answer that the refused switch never got.
    ASSERT_TRUE(WaitFor([&] { return bool(SaveOutputs(quick, Outputs::kTriggerMode, 3)); }, 20s));
    ASSERT_TRUE(WaitFor([&] { return bool(SaveOutputs(quick, 0, 6)); }, 20s));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, 0);
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet());

    const size_t mark = Relays().size();
    sys_camera_set unchanged = *quick.cameras.Camera(kCamera);
    camera.GetOutputState(unchanged);
    std::optional<bool> repeated;
    camera.SetOutputState(unchanged, [&](bool taken) { repeated = taken; });
    ASSERT_TRUE(WaitFor([&] { return repeated.has_value(); }, 10s));
    EXPECT_TRUE(*repeated);
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, false, false}));
    for (const std::array<bool, 4>& states : RelaysSince(mark))
        EXPECT_FALSE(states[1]);
    EXPECT_EQ(Click(camera, quick, 1).states, (std::array{false, true, false, false}));
}

// No answer tells a client the outputs' mode: where its click comes in a mode that another party has set
// since, the output clicked pulses and no other switches. Where the camera's relays latch, the recorder
// ends the pulse after the click's interval, and the click is confirmed, as its "Trigger" tells the
// truth; where they pulse, the click is not confirmed, as the state that its label would show is not
// the relay's. Each such click leaves a line in the system log.
TEST_F(KeyCommandsTest, AClickInAModeThatAnotherPartySetSinceOnlyPulsesTheOutputClicked) {
    RecorderClient quick(1s);
    recorder.Connect(quick);
    RecorderClient other(1s);
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    RemoteCamera otherCamera(other, kCamera);
    const auto click = [&](RemoteCamera& by, RecorderClient& client, int output) {
        std::optional<bool> taken;
        by.SetOutputState(Clicked(by, client, output), [&](bool was) { taken = was; });
        EXPECT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
        return taken.value_or(false);
    };
    const auto heldState = [&](int output) { return recorder.Store().Camera(kCamera)->OutputState[output]; };
    const QByteArray pulsed = "Ch 03 - Output 1 was pulsed, as its camera's outputs are not set to the mode";

    ASSERT_TRUE(SaveOutputs(quick, Outputs::kTriggerMode, 1));
    ASSERT_TRUE(click(camera, quick, 0));
    ASSERT_TRUE(SaveOutputs(other, 0, 1));
    ASSERT_EQ(recorder.Store().Camera(kCamera)->OutputMode, 0);
    for (int round = 0; round < 2; ++round) {
        const size_t mark = Relays().size();
        EXPECT_TRUE(click(camera, quick, 0));
        EXPECT_TRUE(heldState(0));
        QElapsedTimer since;
        since.start();
        EXPECT_TRUE(WaitFor([&] { return !heldState(0) && Relays().size() >= mark + 2; }, 5s));
        EXPECT_GE(since.elapsed(), 900);
        using States = std::vector<std::array<bool, 4>>;
        EXPECT_EQ(RelaysSince(mark), (States{{true, false, false, false}, {false, false, false, false}}));
        EXPECT_EQ(Relays().back().mode, 0);
    }
    EXPECT_EQ(recorder.LogCount("System", pulsed), 2);
    // A second click during the pulse begins it anew, and it still ends.
    EXPECT_TRUE(click(camera, quick, 0));
    EXPECT_TRUE(click(camera, quick, 0));
    EXPECT_TRUE(
        WaitFor([&] { return !heldState(0) && Relays().back().states == std::array<bool, 4>{}; }, 5s));

    // The other way round: the camera pulses by itself, and the click is left in doubt, so that its label
    // reads "?"; a click on that asks for the pulse again, once the claim of the answer before it is over.
    // The recorder notes no output as on.
    ASSERT_TRUE(SaveOutputs(quick, Outputs::kTriggerMode, 2));
    for (int round = 0; round < 2; ++round) {
        const size_t mark = Relays().size();
        ASSERT_TRUE(WaitFor(
            [&] {
                std::optional<bool> taken;
                sys_camera_set states = *other.cameras.Camera(kCamera);
                otherCamera.GetOutputState(states);
                if (round == 0)
                    states.OutputState[1] = true;
                otherCamera.SetOutputState(states, [&](bool was) { taken = was; });
                EXPECT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
                EXPECT_FALSE(taken.value_or(true));
                return Relays().size() > mark;
            },
            20s));
        EXPECT_EQ(otherCamera.UnknownOutputs(), OutputSet(0b0010));
        EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{false, true, false, false}}));
        EXPECT_EQ(Relays().back().mode, Outputs::kTriggerMode);
        EXPECT_FALSE(heldState(1));
    }
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 2 was pulsed"), 2);
}

// A pulse that the recorder ends is still under way when the program ends: a camera that does not answer
// holds up neither the end of the event loop nor the stop, and one that answers gets the pulse's end as
// the cameras close.
TEST_F(KeyCommandsTest, APulseUnderWayAtTheStopEndsWithoutWaitingForTheCamera) {
    RecorderClient quick(1s);
    recorder.Connect(quick);
    RecorderClient other(1s);
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(SaveOutputs(quick, Outputs::kTriggerMode, 30));
    ASSERT_TRUE(SaveOutputs(other, 0, 30));
    // It outlives the recorder.
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        std::optional<bool> taken;
        camera.SetOutputState(Clicked(camera, quick, 0), [&](bool was) { taken = was; });
        ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
        ASSERT_TRUE(Relays().back().states[0]);
        const size_t mark = Relays().size();
        simulated->HoldRequests(!answers);
        // Lets a camera held for good go after a while.
        std::jthread release([simulated](std::stop_token stop) {
            std::mutex mutex;
            std::unique_lock lock(mutex);
            std::condition_variable_any().wait_for(lock, stop, 3s, [] { return false; });
            simulated->HoldRequests(false);
        });

        const auto ending = std::chrono::steady_clock::now();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_LT(std::chrono::steady_clock::now() - ending, 1s);
        if (answers) {
            recorder.site.reset();
            EXPECT_LT(std::chrono::steady_clock::now() - ending, 3s);
            std::vector<std::array<bool, 4>> since;
            for (const Outputs& outputs : simulated->Received<Outputs>() | std::views::drop(mark))
                since.push_back(outputs.states);
            EXPECT_THAT(since, testing::ElementsAre(std::array<bool, 4>{}));
        }
    }
}

// A new mode brings every output to rest, whichever way it goes and wherever it is set: here in the
// recorder's own set-up, between a client's clicks. No output is switched on by it.
TEST_F(KeyCommandsTest, AModeChangeAtTheRecorderBringsEveryOutputToRestEitherWay) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    const auto setUp = [&](int mode) {
        const size_t mark = Relays().size();
        EXPECT_TRUE(Outcome([&](auto done) {
            recorder.site->Settings().SaveChannels(
                {{kCamera, [mode](ChannelSettings& settings) { settings.camera.OutputMode = mode; }}}, done);
        }));
        EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark && Relays().back().mode == mode; }));
        return RelaysSince(mark);
    };
    const auto noneOn = [](const std::vector<std::array<bool, 4>>& seen) {
        return std::ranges::none_of(seen,
                                    [](const auto& states) { return std::ranges::count(states, true); });
    };

    EXPECT_EQ(Click(camera, client, 0).states, (std::array{true, false, false, false}));
    EXPECT_TRUE(noneOn(setUp(Outputs::kTriggerMode)));
    // The client still believes on and off: its click pulses, and the recorder notes it at rest.
    EXPECT_EQ(Click(camera, client, 1).states, (std::array{false, true, false, false}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, false, false}));
    EXPECT_TRUE(noneOn(setUp(0)));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, false, false}));
}

// A click on an output that reads "?" sends the last block again unchanged: it is never taken for a save,
// not even after another party has set another mode, so it sets no mode and switches no output.
TEST_F(KeyCommandsTest, AClickThatAsksAgainAfterAnotherPartysModeChangeSetsNoMode) {
    FaultyLine line(recorder.port);
    RecorderClient remote(1s);
    recorder.Connect(remote, "admin", line.Port());
    RecorderClient other;
    recorder.Connect(other);
    RemoteCamera camera(remote, kCamera);
    line.Lose("AckSetGPIO");
    EXPECT_EQ(Click(camera, remote, 1).states, (std::array{false, true, false, false}));
    ASSERT_TRUE(WaitFor([&] { return camera.UnknownOutputs() == OutputSet(0b0010); }, 10s));
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 3));

    const size_t mark = Relays().size();
    ASSERT_TRUE(WaitFor(
        [&] {
            sys_camera_set unchanged = *remote.cameras.Camera(kCamera);
            camera.GetOutputState(unchanged);
            std::optional<bool> taken;
            camera.SetOutputState(unchanged, [&](bool was) { taken = was; });
            return WaitFor([&] { return taken.has_value(); }, 10s) && *taken;
        },
        20s));
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), std::tuple(Outputs::kTriggerMode, 3));
    EXPECT_TRUE(RelaysSince(mark).empty());
}

// A client that has sent nothing on its connection believes the record's defaults, as the recorder does
// of it, whatever the recorder holds: its save of the I/O page is carried out all the same.
TEST_F(KeyCommandsTest, AnIoSaveOnANewConnectionIsMadeWhateverTheRecorderHolds) {
    recorder.Connect(client);
    const sys_camera_set defaults;
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, defaults.OutputInterval));
    ASSERT_TRUE(DropChannelConnections(client));

    size_t mark = Relays().size();
    ASSERT_TRUE(SaveOutputs(client, defaults.OutputMode, defaults.OutputInterval));
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), fields::OutputTiming(defaults));
    EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark; }));
    EXPECT_EQ(Relays().back(), (Outputs{defaults.OutputMode, defaults.OutputInterval}));

    // The recorder remembers on and off, as after a restart its settings may, while the camera holds
    // delay: the save reads the camera before it is read against what the recorder holds.
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, defaults.OutputInterval));
    recorder.Store().EditCamera(kCamera, [&](sys_camera_set& camera) {
        fields::OutputTiming(camera) = fields::OutputTiming(defaults);
    });
    mark = Relays().size();
    ASSERT_TRUE(SaveOutputs(client, defaults.OutputMode, defaults.OutputInterval));
    EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark; }));
    EXPECT_EQ(Relays().back(), (Outputs{defaults.OutputMode, defaults.OutputInterval}));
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

// A move that a client holds lasts while its start comes again, and ends when the client's connection
// ends or its line falls silent, with a line in the system log. A start that comes again after that is
// late, and moves nothing, and the client's stop stops nothing more; a start after it moves the head anew.
TEST(HeldMoveTest, LastsOnlyWhileItsClientSpeaks) {
    using enum PtzOperation;
    using Clock = std::chrono::steady_clock;
    constexpr int kKept = 2;
    constexpr int kSilent = 3;
    RemoteRecorder recorder;
    recorder.AddUser("guard", {Right::Control});
    recorder.AddCamera(kKept);
    recorder.AddCamera(kSilent);
    recorder.Start();
    const auto operations = [&](int channel) {
        std::vector<PtzOperation> heard;
        for (const PtzCommand& command : recorder.Simulated(channel)->Received<PtzCommand>())
            heard.push_back(command.operation);
        return heard;
    };
    const auto key = [](std::string_view name, int channel) {
        return EncodeCommand(CommandKind::Set, name, int32_t(channel));
    };
    std::optional<RawClient> kept(std::in_place, recorder.LoginOf("guard", kKept));
    RawClient silent(recorder.LoginOf("guard", kSilent));
    ASSERT_TRUE(WaitFor([&] {
        return recorder.Live().Camera(kKept).IsConnected() && recorder.Live().Camera(kSilent).IsConnected();
    }));

    kept->Send(key("SetPTZ_UP_START", kKept));
    silent.Send(key("SetPTZ_UP_START", kSilent));
    const auto start = Clock::now();
    std::optional<Clock::duration> silentFor;
    for (auto next = start; next <= start + kHeldMoveSilence + 2s; next += kHeldMoveRepeat) {
        ASSERT_TRUE(WaitFor([&] {
            if (!silentFor && operations(kSilent).size() > 1)
                silentFor = Clock::now() - start;
            return Clock::now() >= next;
        }));
        kept->Send(key("SetPTZ_UP_START", kKept));
    }
    ASSERT_TRUE(silentFor.has_value());
    EXPECT_GE(*silentFor, kHeldMoveSilence);
    EXPECT_LE(*silentFor, kHeldMoveSilence + 2s);
    EXPECT_EQ(operations(kSilent), (std::vector{StartUp, Stop}));
    EXPECT_EQ(recorder.LogCount("System",
                                "Ch 04 - The PTZ move of guard (127.0.0.1) was stopped, as its line "
                                "fell silent"),
              1);
    ASSERT_TRUE(WaitFor([&] { return operations(kKept).size() >= 6; }));
    EXPECT_EQ(std::ranges::count(operations(kKept), Stop), 0);

    silent.Send(key("SetPTZ_UP_START", kSilent));
    EXPECT_EQ(silent.Answers(), QStringList(2, "AckSetPTZ_UP_START"));
    EXPECT_EQ(operations(kSilent), (std::vector{StartUp, Stop}));
    silent.Send(key("SetPTZ_STOP", kSilent));
    silent.Send(key("SetPTZ_UP_START", kSilent));
    EXPECT_TRUE(WaitFor([&] { return operations(kSilent) == std::vector{StartUp, Stop, StartUp}; }));

    kept.reset();
    EXPECT_TRUE(WaitFor([&] { return operations(kKept).back() == Stop; }, 2s));
    EXPECT_TRUE(WaitFor([&] {
        return recorder.LogCount(
            "System", "Ch 03 - The PTZ move of guard (127.0.0.1) was stopped, as its connection ended");
    }));
    EXPECT_EQ(recorder.LogCount("System", "was stopped"), 2);
}

// Whoever takes the head from a client's held move has it: the recorder's own panel or an event's preset,
// or another client. The client's start that comes again then moves nothing, and its end stops nothing.
// A key of the lens takes nothing, as the move goes on meanwhile: its end still stops it.
TEST(HeldMoveTest, IsNoLongerItsClientsOnceAnotherTakesTheHead) {
    using enum PtzOperation;
    struct Case {
        const char* what;
        std::function<void(RemoteRecorder&, RawClient&, int channel)> take;
        std::vector<PtzOperation> heard;
    };
    const auto key = [](std::string_view name, int channel) {
        return EncodeCommand(CommandKind::Set, name, int32_t(channel));
    };
    const Case cases[] = {
        {"the recorder's own panel",
         [](RemoteRecorder& recorder, RawClient&, int channel) {
             recorder.Live().Camera(channel).PTZControl(StartLeft);
         },
         {StartUp, StartLeft}},
        {"an event's preset",
         [](RemoteRecorder& recorder, RawClient&, int channel) {
             recorder.Live().Camera(channel).PTZControl(GoToPreset, 1);
         },
         {StartUp, GoToPreset}},
        {"another client's step",
         [&](RemoteRecorder&, RawClient& other, int channel) { other.Send(key("SetPTZ_DOWN", channel)); },
         {StartUp, Down}},
        {"another client's focus",
         [&](RemoteRecorder&, RawClient& other, int channel) { other.Send(key("SetPTZ_FOCUSIN", channel)); },
         {StartUp, FocusIn, StartUp, Stop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kChannel = 2;
        RemoteRecorder recorder;
        recorder.AddUser("guard", {Right::Control});
        recorder.AddCamera(kChannel);
        recorder.Start();
        const auto operations = [&] {
            std::vector<PtzOperation> heard;
            for (const PtzCommand& command : recorder.Simulated(kChannel)->Received<PtzCommand>())
                heard.push_back(command.operation);
            return heard;
        };
        std::optional<RawClient> holder(std::in_place, recorder.LoginOf("guard", kChannel));
        RawClient other(recorder.LoginOf("guard", kChannel));
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kChannel).IsConnected(); }));

        holder->Send(key("SetPTZ_UP_START", kChannel));
        ASSERT_TRUE(WaitFor([&] { return operations().size() == 1; }));
        c.take(recorder, other, kChannel);
        ASSERT_TRUE(WaitFor([&] { return operations().size() == 2; }));
        holder->Send(key("SetPTZ_UP_START", kChannel));
        EXPECT_EQ(holder->Answers(), QStringList(2, "AckSetPTZ_UP_START"));
        holder.reset();
        ASSERT_TRUE(WaitFor([&] { return recorder.LogCount("Server", "Logout") == 1; }));
        (void)WaitFor([&] { return operations().size() > 2 && operations().back() == Stop; }, 2s);
        EXPECT_EQ(operations(), c.heard);
        // The line is written once the camera has taken the stop.
        const int lines = c.heard.back() == Stop ? 1 : 0;
        const auto logged = [&] {
            return recorder.LogCount("System", "was stopped, as its connection ended");
        };
        (void)WaitFor([&] { return logged() > lines || (lines && logged() == lines); }, 2s);
        EXPECT_EQ(logged(), lines);
    }
}

// A stop ends only the move of whoever sent it, while that is the head's current one: not once another
// client or the recorder's own panel has taken the head, nor on the next connection of a client whose
// line was cut, as the recorder stopped that move at the cut. What the camera failed may or may not have
// been carried out: the stop of either it or what it would have ended goes.
TEST(HeldMoveTest, AStopEndsOnlyTheMoveOfItsSender) {
    using enum PtzOperation;
    constexpr int kChannel = 2;
    struct Heads {
        RemoteRecorder recorder;
        std::optional<RawClient> a, b;

        CCamera& Camera() { return recorder.Live().Camera(kChannel); }
        std::vector<PtzOperation> Heard() {
            std::vector<PtzOperation> heard;
            for (const PtzCommand& command : recorder.Simulated(kChannel)->Received<PtzCommand>())
                heard.push_back(command.operation);
            return heard;
        }
        void LogIn(std::optional<RawClient>& client) { client.emplace(recorder.LoginOf("guard", kChannel)); }
        // Once the camera has heard it, so has it what was sent before.
        void Press(std::optional<RawClient>& by, std::string_view name) {
            const size_t before = Heard().size();
            by->Send(EncodeCommand(CommandKind::Set, name, int32_t(kChannel)));
            if (name != "SetPTZ_STOP") {
                ASSERT_TRUE(WaitFor([&] { return Heard().size() > before; }));
            }
        }
        void Mark(std::optional<RawClient>& by) { Press(by, "SetPTZ_FOCUSIN"); }
        // As the recorder's own panel does.
        uint64_t Panel(PtzOperation operation) {
            const size_t before = Heard().size();
            const uint64_t taking = Camera().PTZControl(operation);
            EXPECT_TRUE(WaitFor([&] { return Heard().size() > before; }));
            return taking;
        }
    };
    const struct {
        const char* what;
        std::function<void(Heads&)> run;
        std::vector<PtzOperation> heard;
    } cases[] = {
        {"another client holds the head when the first lets go",
         [](Heads& h) {
             h.Press(h.a, "SetPTZ_UP_START");
             h.Press(h.b, "SetPTZ_LEFT_START");
             h.Press(h.a, "SetPTZ_STOP");
             h.Mark(h.a);
             h.Press(h.b, "SetPTZ_STOP");
         },
         {StartUp, StartLeft, FocusIn, Stop}},
        {"the recorder's own panel holds it",
         [](Heads& h) {
             h.Press(h.a, "SetPTZ_UP_START");
             const uint64_t panel = h.Panel(StartLeft);
             h.Press(h.a, "SetPTZ_STOP");
             h.Mark(h.a);
             EXPECT_TRUE(h.Camera().StopMove(panel));
         },
         {StartUp, StartLeft, FocusIn, Stop}},
        {"a client took it from the panel",
         [](Heads& h) {
             const uint64_t panel = h.Panel(StartLeft);
             h.Press(h.a, "SetPTZ_UP_START");
             EXPECT_FALSE(h.Camera().StopMove(panel));
             h.Mark(h.a);
             h.Press(h.a, "SetPTZ_STOP");
         },
         {StartLeft, StartUp, FocusIn, Stop}},
        {"the first client's line was cut, and its stop comes on its next connection",
         [](Heads& h) {
             h.Press(h.a, "SetPTZ_UP_START");
             h.a.reset();
             ASSERT_TRUE(WaitFor([&] { return h.Heard().size() == 2; }));
             EXPECT_TRUE(WaitFor(
                 [&] { return h.recorder.LogCount("System", "was stopped, as its connection ended") == 1; }));
             h.Press(h.b, "SetPTZ_LEFT_START");
             h.LogIn(h.a);
             h.Press(h.a, "SetPTZ_STOP");
             h.Mark(h.a);
             h.Press(h.b, "SetPTZ_STOP");
         },
         {StartUp, Stop, StartLeft, FocusIn, Stop}},
        {"the camera refused the preset that would have taken it",
         [](Heads& h) {
             h.Press(h.a, "SetPTZ_UP_START");
             h.recorder.Simulated(kChannel)->RefuseRequests(2);  // one write and its second try
             h.b->Send(EncodeCommand(CommandKind::Set, "SetPTZ_POINT", int32_t(kChannel), int32_t(1)));
             h.Mark(h.b);
             h.Press(h.a, "SetPTZ_STOP");
         },
         {StartUp, FocusIn, Stop}},
        {"the camera failed the client's own start, which may have moved the head all the same",
         [](Heads& h) {
             h.recorder.Simulated(kChannel)->RefuseRequests(2);
             h.a->Send(EncodeCommand(CommandKind::Set, "SetPTZ_UP_START", int32_t(kChannel)));
             h.Mark(h.a);
             h.Press(h.a, "SetPTZ_STOP");
         },
         {FocusIn, Stop}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        Heads heads;
        heads.recorder.AddUser("guard", {Right::Control});
        heads.recorder.AddCamera(kChannel);
        heads.recorder.Start();
        heads.LogIn(heads.a);
        heads.LogIn(heads.b);
        ASSERT_TRUE(WaitFor([&] { return heads.Camera().IsConnected(); }));
        one.run(heads);
        (void)WaitFor([&] { return heads.Heard().size() > one.heard.size(); }, 1s);
        EXPECT_EQ(heads.Heard(), one.heard);
        EXPECT_LE(heads.recorder.LogCount("System", "was stopped, as its connection ended"), 1);
    }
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

// The settings may name another mode than the camera holds, as after a client's save of its outputs, which
// is not stored, and a restart: the recorder takes the camera's own as soon as its link is up. A click of
// "Trigger" by a client that set delay mode before the restart then latches no relay.
TEST(OutputsAtLinkOpenTest, TheRecorderTakesTheModeThatTheCameraHolds) {
    constexpr int kCamera = 2;
    RemoteRecorder recorder;
    recorder.AddCamera(kCamera);
    recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) {
        camera.OutputMode = Outputs::kTriggerMode;
        camera.OutputInterval = 1;
    });
    recorder.Start();
    EXPECT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->OutputMode == 0; }));

    RecorderClient client;
    recorder.Connect(client);
    RemoteCamera camera(client, kCamera);
    sys_camera_set clicked = *client.cameras.Camera(kCamera);
    clicked.OutputMode = Outputs::kTriggerMode;
    clicked.OutputInterval = 1;
    clicked.OutputState = {true, false, false, false};
    std::optional<bool> taken;
    camera.SetOutputState(clicked, [&](bool was) { taken = was; });
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
    const auto relays = [&] { return recorder.Simulated(kCamera)->Received<Outputs>(); };
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<Outputs> seen = relays();
            return seen.empty() || seen.back().mode == Outputs::kTriggerMode || !seen.back().states[0];
        },
        5s));
}

}  // namespace
}  // namespace kelvo::test
