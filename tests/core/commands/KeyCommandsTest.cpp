#include <QDir>
#include <QFile>
#include <QTimer>
#include <thread>

#include "core/commands/CameraKeys.h"
#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/commands/PerChannel.h"
#include "core/config/CameraFields.h"
#include "core/local/commands/OutputRules.h"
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

// The recorder reckons the least that a request can have waited in the line, which lies up to a beat and a
// quarter below what it did: one held this long after it went has waited too long by any reckoning.
constexpr auto kSurelyTooLate = VORN_NET::kMostLineWait + 2 * VORN_NET::kLineBeat;

// As the live window does before it offers a click: the client reads the outputs as the recorder tells them.
// A block is judged against what was told, and one made while a read is on its way is held back.
bool ReadsTheOutputs(RecorderClient& client, int channel) {
    RemoteCamera camera(client, channel);
    sys_camera_set shown;
    return OffThread([&] { return camera.GetOutputState(shown); });
}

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

    // As the live window's output buttons do: the states that the labels show, those that a click of
    // `output` starts from, and those that it sends.
    struct ClickMade {
        sys_camera_set from;
        sys_camera_set states;
    };
    static ClickMade Clicked(RemoteCamera& camera, const RecorderClient& by, int output) {
        sys_camera_set known = *by.cameras.Camera(kCamera);
        // It waits for the recorder, which serves on this thread.
        OffThread([&] { return camera.GetOutputState(known); });
        OutputSet unknown;
        OffThread([&] { return camera.GetOutputStateForClick(known, unknown); });
        sys_camera_set states = known;
        if (states.OutputMode == Outputs::kTriggerMode)
            states.OutputState = {};
        states.OutputState[output] =
            states.OutputMode == Outputs::kTriggerMode || !states.OutputState[output];
        return {known, states};
    }
    Outputs Click(RemoteCamera& camera, const RecorderClient& by, int output) {
        const ClickMade made = Clicked(camera, by, output);
        return Reaching<Outputs>([&] { camera.SetOutputStateFrom(made.from, made.states, [](auto) {}); });
    }
    // How a block ended that the live window's output buttons send.
    static OutputOutcome::Kind Send(RemoteCamera& camera, const sys_camera_set& states) {
        std::optional<OutputOutcome::Kind> ended;
        camera.SetOutputStateTelling(states, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        return ended.value_or(OutputOutcome::NotSent);
    }
    static OutputOutcome::Kind ClickTelling(RemoteCamera& camera, const RecorderClient& by, int output) {
        const ClickMade made = Clicked(camera, by, output);
        std::optional<OutputOutcome::Kind> ended;
        camera.SetOutputStateFrom(made.from, made.states,
                                  [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        return ended.value_or(OutputOutcome::NotSent);
    }
    // As the live window's panel clicks `output` in on and off: from the states that the click is given,
    // for which it may wait, and which it hands back with the click.
    static OutputOutcome::Kind PanelClick(RemoteCamera& camera, int output) {
        sys_camera_set from;
        OutputSet unknown;
        OffThread([&] { return camera.GetOutputStateForClick(from, unknown); });
        sys_camera_set states = from;
        states.OutputState[output] = !states.OutputState[output];
        std::optional<OutputOutcome::Kind> ended;
        camera.SetOutputStateFrom(from, states, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        return ended.value_or(OutputOutcome::NotSent);
    }
    // As the recorder's own set-up saves the outputs, once the camera is linked.
    Status SetUp(int mode, int interval) {
        EXPECT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
        return Outcome([&](auto done) {
            recorder.site->Settings().SaveChannels({{kCamera,
                                                     [=](ChannelSettings& settings) {
                                                         settings.camera.OutputMode = mode;
                                                         settings.camera.OutputInterval = interval;
                                                     }}},
                                                   done);
        });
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
    // The relays' states that the camera noted from `mark` on; the camera outlives the recorder.
    static std::vector<std::array<bool, 4>> RelaysSince(const optolink::SimulatedCamera& camera,
                                                        size_t mark) {
        std::vector<std::array<bool, 4>> states;
        for (const Outputs& outputs : camera.Received<Outputs>() | std::views::drop(mark))
            states.push_back(outputs.states);
        return states;
    }
    std::vector<std::array<bool, 4>> RelaysSince(size_t mark) {
        return RelaysSince(*recorder.Simulated(kCamera), mark);
    }
    // The first of two requests that `simulated` held, unanswered yet: once the camera takes requests
    // again it is carried out and answered, and its switch is the only one the camera hears from `mark` on.
    void ReleaseAndExpectOnlyTheFirst(optolink::SimulatedCamera& simulated,
                                      const std::optional<OutputOutcome::Kind>& first, size_t mark,
                                      const std::array<bool, 4>& heard) {
        EXPECT_FALSE(first.has_value());
        simulated.HoldRequests(false);
        ASSERT_TRUE(WaitFor([&] { return first.has_value(); }, 10s));
        EXPECT_EQ(*first, OutputOutcome::Switched);
        (void)WaitFor([&] { return RelaysSince(mark).size() > 1; }, 1s);
        EXPECT_EQ(RelaysSince(mark), (std::vector{heard}));
    }

    // Output 1 clicked by `client` on a Trigger site of `seconds` that the relays latch since, so that
    // the recorder ends the pulse itself; `mark` is where the camera's relays stood before the click.
    void StartPulseThatTheRecorderEnds(RecorderClient& other, RemoteCamera& camera, int seconds,
                                       size_t& mark) {
        recorder.Connect(client, "guard");
        recorder.Connect(other);
        ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, seconds));
        ASSERT_TRUE(SaveOutputs(other, 0, seconds));
        mark = Relays().size();
        std::optional<OutputOutcome::Kind> ended;
        camera.ClickOutput(0, true, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        ASSERT_EQ(*ended, OutputOutcome::Switched);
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
    // A click, in the mode that the recorder holds: its interval is no setting.
    EXPECT_EQ(Reaching<Outputs>([&] { guard.Send(request); }), (Outputs{0, 5, {false, true, false, false}}));
    EXPECT_EQ(guard.NextValues("AckSetGPIO"), QByteArray::fromHex("02000000"));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Motion, before.Motion);

    // A value behind the block comes back behind the answer, once the reactions are stored.
    RawClient admin(recorder.LoginOf());
    admin.Send(request + QByteArray::fromHex("2a000000"));
    EXPECT_EQ(admin.NextValues("AckSetGPIO"), QByteArray::fromHex("02000000 2a000000"));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Alarm, (event_message{.Sound = true,
                                                                      .SoundTimer = 5,
                                                                      .Popup = true,
                                                                      .PopupTimer = 6,
                                                                      .GoToPreset = true,
                                                                      .PresetPoint = 7}));
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(recorder.Store().Camera(kCamera)->Motion,
              (event_message{true, false, 3, SoundKind::File, "m", false, 4}));
    // So does a value behind an I/O save, whose answer tells the outputs.
    admin.Send(RawRequest(Command::SetOutputTiming,
                          QByteArray::fromHex("02000000 00000000 08000000"
                                              "01 00 03000000 01000000 010000006d 00 04000000"
                                              "00 01 05000000 00000000 00000000 01 06000000 01 07000000"
                                              "2b000000")));
    EXPECT_TRUE(admin.NextValues("AckOutputTiming").endsWith(QByteArray::fromHex("2b000000")));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, 8);
}

// Each row of the recorder's rule, on output 2 of a block, with the other outputs left as they are held.
// The rows are written out here as a door strike needs them, apart from the recorder's own table.
TEST(OutputRuleTest, EachRowIsWhatTheBlockDoesToTheOutput) {
    using enum OutputEffect;
    const OutputRule rows[] = {
        // on and off, as the relays are: what differs from what is held is switched
        {false, false, false, false, Nothing},
        {false, false, true, false, SwitchOn},
        {false, false, false, true, SwitchOff},
        {false, false, true, true, Nothing},
        // on and off where the relays pulse now: an "off" switches nothing, an "on" pulses
        {false, true, false, false, Nothing},
        {false, true, true, false, CameraPulse},
        // a pulse where the relays latch: the recorder pulses it, and leaves one latched on so
        {true, false, false, false, Nothing},
        {true, false, true, false, RecorderPulse},
        {true, false, false, true, Nothing},
        {true, false, true, true, Nothing},
        // a pulse, as the relays are
        {true, true, false, false, Nothing},
        {true, true, true, false, CameraPulse},
    };
    ASSERT_EQ(std::size(rows), std::size(kOutputRules));
    for (const OutputRule& row : rows) {
        SCOPED_TRACE(testing::Message() << row.blockPulses << row.heldPulses << row.asksOn << row.heldOn);
        sys_camera_set held;
        held.OutputMode = row.heldPulses ? Outputs::kTriggerMode : 0;
        held.OutputState[1] = row.heldOn;
        sys_camera_set sent = held;
        sent.OutputMode = row.blockPulses ? Outputs::kTriggerMode : 0;
        sent.OutputState[1] = row.asksOn;
        EXPECT_EQ(RuleFor(row.blockPulses, row.heldPulses, row.asksOn, row.heldOn).effect, row.effect);
        const BlockEffect effect = EffectOf(held, sent, {});
        EXPECT_EQ(effect.outputs, (std::array{OutputEffect::Nothing, row.effect, OutputEffect::Nothing,
                                              OutputEffect::Nothing}));
        // A pulse asked for is a click, even one that switches nothing.
        const bool clicks = row.effect != OutputEffect::Nothing || (row.blockPulses && row.asksOn);
        EXPECT_EQ(effect.saves, !clicks && row.blockPulses != row.heldPulses);
        EXPECT_EQ(effect.isForeign, row.effect != OutputEffect::Nothing && row.blockPulses != row.heldPulses);
    }

    // A normally-closed output is on where its state is clear; a new interval alone is a save.
    sys_camera_set held;
    held.OutputIsNC[2] = true;
    held.OutputState[2] = true;
    sys_camera_set sent = held;
    sent.OutputState[2] = false;
    EXPECT_EQ(EffectOf(held, sent, {}).outputs[2], OutputEffect::SwitchOn);
    sent = held;
    sent.OutputInterval = 9;
    EXPECT_TRUE(EffectOf(held, sent, {}).saves);
    EXPECT_FALSE(EffectOf(held, held, {}).saves);
    EXPECT_FALSE(EffectOf(held, held, {}).Clicks());

    // On and off where the relays pulse now: output 1, which the client still shows as it latched, asks
    // for nothing; output 2, turned on, pulses. So too where the client was last told another mode.
    held = {};
    held.OutputMode = Outputs::kTriggerMode;
    sent = {};
    sent.OutputState = {true, true, false, false};
    const OutputStateBlock toldPulses{Outputs::kTriggerMode, held.OutputInterval};
    for (const OutputStateBlock* told : {static_cast<const OutputStateBlock*>(nullptr), &toldPulses}) {
        EXPECT_EQ(EffectOf(held, sent, {true, false, false, false}, told).outputs,
                  (std::array{OutputEffect::Nothing, OutputEffect::CameraPulse, OutputEffect::Nothing,
                              OutputEffect::Nothing}));
    }

    // Told the outputs in the block's mode and interval, a block asks only for those whose states it
    // changed: output 1, latched elsewhere since the client was told, is not switched back.
    held = {};
    held.OutputState = {true, false, false, false};
    const OutputStateBlock told{0, held.OutputInterval, {}};
    sent = held;
    sent.OutputState = {false, true, false, false};
    EXPECT_EQ(EffectOf(held, sent, {}, &told).outputs,
              (std::array{OutputEffect::Nothing, OutputEffect::SwitchOn, OutputEffect::Nothing,
                          OutputEffect::Nothing}));
    // A save of a new interval on and off carries the told states: it switches nothing back, output 1
    // latched elsewhere since included, and the interval is taken.
    sent = held;
    sent.OutputState = told.states;
    sent.OutputInterval = held.OutputInterval + 4;
    EXPECT_FALSE(EffectOf(held, sent, {}, &told).Clicks());
    EXPECT_TRUE(EffectOf(held, sent, {}, &told).saves);
    // A click that turns over what was told is no save where the mode has changed since: here the "off"
    // of output 1, latched when it was told, where the relays now pulse.
    held = {};
    held.OutputMode = Outputs::kTriggerMode;
    const OutputStateBlock toldOn{0, held.OutputInterval, {true, false, false, false}};
    sent = held;
    sent.OutputMode = 0;
    const BlockEffect off = EffectOf(held, sent, {true, false, false, false}, &toldOn);
    EXPECT_FALSE(off.Clicks());
    EXPECT_FALSE(off.saves);
    // A block that changes nothing of what was told is a save where it brings another mode than held.
    sent.OutputState = toldOn.states;
    EXPECT_TRUE(EffectOf(held, sent, {}, &toldOn).saves);
    EXPECT_FALSE(EffectOf(held, sent, {}, &toldOn).Clicks());

    // An output whose state the recorder does not know reads on; a click on it is switched as it asks,
    // either way, from a client told so (output 1) or told it before (output 2), on or off as it showed.
    held = {};
    held.OutputState = {true, true, false, false};
    held.OutputStateUnknown = {true, true, false, false};
    const OutputStateBlock toldOff{0, held.OutputInterval, {true, false, false, false}};
    sent = held;
    sent.OutputState = {false, true, false, false};
    EXPECT_EQ(EffectOf(held, sent, {}, &toldOff).outputs,
              (std::array{OutputEffect::SwitchOff, OutputEffect::SwitchOn, OutputEffect::Nothing,
                          OutputEffect::Nothing}));
}

// The outputs whose states the recorder does not know come last in its answer: a client that reads only
// what comes before them still reads the answer, and an answer without them tells none.
TEST(OutputStateBlockTest, TheUnknownOutputsComeLastAndMayBeMissing) {
    const OutputStateBlock held{0, 5, {true, true}, {}, std::array{true, false, false, false}};
    const QByteArray answer = EncodeCommand(CommandKind::Answer, "AckCameraSet_Output_State", held);
    using Contacts = std::array<bool, 4>;
    const auto before = ReadValues<int32_t, int32_t, Contacts, Contacts>(AsBytes(answer), false, 1);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(std::get<2>(*before), held.states);
    EXPECT_EQ(ReadValues<OutputStateBlock>(AsBytes(answer), false, 1), std::tuple(held));

    const QByteArray older = EncodeCommand(CommandKind::Answer, "AckCameraSet_Output_State", held.mode,
                                           held.interval, held.states, held.normallyClosed);
    const auto read = ReadValues<OutputStateBlock>(AsBytes(older), false, 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::get<0>(*read).unknown, std::nullopt);
    EXPECT_EQ(std::get<0>(*read).Unknown(), Contacts());
}

// A client reads the outputs as the recorder holds them: on a site set up in delay mode, a client that
// never saved the I/O page shows "Trigger" and its clicks each pulse the output clicked, confirmed.
TEST_F(KeyCommandsTest, ANewClientReadsTheDelayModeOfTheSetUpAndItsClicksPulse) {
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, 3));
    recorder.Connect(client, "guard");
    ASSERT_TRUE(WaitFor([&] {
        return fields::OutputTiming(*client.cameras.Camera(kCamera)) == std::tuple(Outputs::kTriggerMode, 3);
    }));
    RemoteCamera camera(client, kCamera);
    for (const int output : {0, 2, 0}) {
        const size_t mark = Relays().size();
        EXPECT_EQ(ClickTelling(camera, client, output), OutputOutcome::Switched);
        std::array<bool, 4> pulsed{};
        pulsed[output] = true;
        EXPECT_EQ(RelaysSince(mark), (std::vector{pulsed}));
        EXPECT_EQ(Relays().back().mode, Outputs::kTriggerMode);
        EXPECT_EQ(camera.UnknownOutputs(), OutputSet());
    }
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array<bool, 4>{}));
    EXPECT_EQ(recorder.LogCount("System", "was pulsed"), 0);
}

// A save of the I/O page that the recorder cannot store changes nothing, on the camera neither, and its
// client is told that it was not carried out.
// A save of the outputs' mode is answered once the camera has taken it; one that the camera refuses is
// undone, at the camera and in the file, and the window and the system log say that it was not saved.
TEST_F(KeyCommandsTest, AnIoSaveThatTheCameraRefusesIsUndoneAndSaysSo) {
    recorder.Connect(client);
    ASSERT_TRUE(SaveOutputs(client, 0, 3));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{0, 3}; }));
    recorder.Simulated(kCamera)->RefuseRequests(2);  // the write and its second try
    EXPECT_EQ(
        SaveOutputs(client, Outputs::kTriggerMode, 3).Message(),
        "The I/O page was not saved: the recorder did not carry it out, as it reached the recorder too late "
        "to change the outputs' mode, or could not be stored. The relays are as they were, and the "
        "recorder's system log says why.");
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), std::tuple(0, 3));
    EXPECT_TRUE(recorder.folder.Read("GeneralCamera.xml").contains(R"(OutputMode="0")"));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{0, 3}; }));
    EXPECT_EQ(recorder.LogCount("System", "The outputs' mode \"Delay Switch\" was not saved, as "), 1);
    EXPECT_EQ(recorder.LogCount("System", "they keep mode \"OnOff Switch\""), 1);
}

TEST_F(KeyCommandsTest, AnIoSaveThatCannotBeStoredChangesNothingAndSaysSo) {
    recorder.Connect(client);
    ASSERT_TRUE(SaveOutputs(client, 0, 3));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{0, 3}; }));
    const size_t mark = Relays().size();
    const QString file = recorder.folder.Path() + "/GeneralCamera.xml";
    ASSERT_TRUE(QFile::rename(file, file + ".kept"));
    ASSERT_TRUE(QDir().mkdir(file));
    // The client cannot tell a new mode that could not be stored from one that came too late; a new
    // interval alone is never too late.
    const struct {
        int mode;
        int interval;
        QString message;
    } refusals[] = {
        {Outputs::kTriggerMode, 3,
         "The I/O page was not saved: the recorder did not carry it out, as it reached the recorder too late "
         "to "
         "change the outputs' mode, or could not be stored. The relays are as they were, and the recorder's "
         "system log says why."},
        {0, 4, "The I/O page was not saved: the recorder did not carry it out."},
    };
    for (const auto& [mode, interval, message] : refusals)
        EXPECT_EQ(SaveOutputs(client, mode, interval).Message(), message);
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), std::tuple(0, 3));
    EXPECT_EQ(
        recorder.LogCount("Server", "was not carried out, as the outputs' mode and time could not be stored"),
        2);
    EXPECT_EQ(Relays().size(), mark);

    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile::rename(file + ".kept", file));
    EXPECT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 3));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, 3}; }));
    EXPECT_TRUE(recorder.folder.Read("GeneralCamera.xml").contains(R"(OutputMode="1")"));
}

// A save of the I/O page always goes, with the mode and interval that it shows, and the recorder judges it
// against what it holds: whoever set the mode before, and whatever this client believed.
TEST_F(KeyCommandsTest, AnIoSaveIsAlwaysSentAndTheRecorderSetsWhatItDoesNotHold) {
    RecorderClient other;
    recorder.Connect(client);
    recorder.Connect(other);
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 3));
    ASSERT_TRUE(SaveOutputs(client, 0, 3));
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 3));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, 3}; }));

    // The recorder's own set-up, and a client that logged in before it; then a new client.
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, 5));
    ASSERT_TRUE(SaveOutputs(client, 0, 5));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{0, 5}; }));
    EXPECT_TRUE(recorder.folder.Read("GeneralCamera.xml").contains(R"(OutputMode="0")"));
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, 5));
    RecorderClient fresh;
    recorder.Connect(fresh);
    ASSERT_TRUE(SaveOutputs(fresh, 0, 5));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{0, 5}; }));
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), std::tuple(0, 5));

    // A save of the mode that the recorder holds switches nothing.
    const size_t mark = Relays().size();
    ASSERT_TRUE(SaveOutputs(fresh, 0, 5));
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(Relays().size(), mark);
}

// A client learns within a read what another party set, after each connection too; a click that still
// comes in the old mode does what its button showed, and only to the output clicked: an "on" where the
// relays pulse pulses, a "Trigger" where they latch pulses and the recorder ends it, and each is logged.
TEST_F(KeyCommandsTest, AClickInAModeChangedElsewhereDoesWhatItsButtonShowed) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    ASSERT_EQ(ClickTelling(camera, client, 0), OutputOutcome::Switched);
    client.cameras.ReadOutputs(kCamera);  // as the panel does after each click
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->OutputState[0]; }));

    // What the client held before the change, which the recorder tells it at once.
    const sys_camera_set stale = *client.cameras.Camera(kCamera);
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 2));
    client.cameras.ReadOutputs(kCamera);
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->OutputMode == Outputs::kTriggerMode; }));
    // The recorder's word of the new mode may come before the read's answer, and a block sent while a
    // read is on its way is held back.
    ASSERT_TRUE(OffThread([&] { return client.cameras.WaitForOutputs(kCamera).has_value(); }));
    EXPECT_EQ(client.cameras.Camera(kCamera)->OutputState, (std::array<bool, 4>{}));

    // The stale "on" of output 2 pulses it; the stale "off" of output 1 is at rest already.
    sys_camera_set on = stale;
    on.OutputState[1] = true;
    size_t mark = Relays().size();
    EXPECT_EQ(Send(camera, on), OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark).back(), (std::array{false, true, false, false}));
    EXPECT_TRUE(std::ranges::none_of(RelaysSince(mark), [](const auto& states) { return states[0]; }));
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 2 was pulsed"), 1);

    // The other way round, after the channel's connection was made anew: the client reads on and off.
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 1));
    sys_camera_set trigger = *client.cameras.Camera(kCamera);
    fields::OutputTiming(trigger) = std::tuple(Outputs::kTriggerMode, 1);
    ASSERT_TRUE(SaveOutputs(other, 0, 1));
    ASSERT_TRUE(DropChannelConnections(client));
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->OutputMode == 0; }));
    ASSERT_TRUE(OffThread([&] { return client.cameras.WaitForOutputs(kCamera).has_value(); }));
    sys_camera_set pulse = trigger;
    pulse.OutputState = {true, false, false, false};
    mark = Relays().size();
    QElapsedTimer since;
    since.start();
    EXPECT_EQ(Send(camera, pulse), OutputOutcome::Switched);
    EXPECT_TRUE(WaitFor([&] { return Relays().size() >= mark + 2; }, 5s));
    EXPECT_GE(since.elapsed(), 900);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}, std::array<bool, 4>{}}));
    EXPECT_EQ(Relays().back().mode, 0);
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, 0);
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 1 was pulsed"), 1);
}

// After the channel's connection was made anew, the panel's read shows nothing until the recorder has told
// the outputs on it: not what the connection before was told, which another party has changed since.
TEST_F(KeyCommandsTest, APanelReadAfterAReconnectionShowsNoStatesToldBefore) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s), other;
    recorder.Connect(quick, "guard", line.Port());
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    ASSERT_EQ(ClickTelling(camera, quick, 0), OutputOutcome::Switched);
    sys_camera_set read;
    OutputSet unknown;
    ASSERT_TRUE(OffThread([&] { return camera.GetConfirmedOutputState(read, unknown); }));
    ASSERT_EQ(read.OutputMode, 0);
    ASSERT_TRUE(read.OutputState[0]);

    line.Hold("AckCameraSet_Output_State");
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 3));
    ASSERT_TRUE(DropChannelConnections(quick));
    EXPECT_FALSE(OffThread([&] { return camera.GetConfirmedOutputState(read, unknown); }));
    line.Release();
    ASSERT_TRUE(OffThread([&] { return camera.GetConfirmedOutputState(read, unknown); }));
    EXPECT_EQ(fields::OutputTiming(read), std::tuple(Outputs::kTriggerMode, 3));
    EXPECT_EQ(read.OutputState, (std::array<bool, 4>{}));
}

// A click's block carries the other outputs as its client was last told them: one that another party has
// latched since is left on, and only the output clicked switches.
TEST_F(KeyCommandsTest, AClickLeavesAnOutputSwitchedElsewhereSinceItsClientWasTold) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    RemoteCamera others(other, kCamera);
    // Each client reads the outputs again as it sees the camera on line.
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && others.IsConnected(); }));
    sys_camera_set shown = *client.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_EQ(shown.OutputState, (std::array<bool, 4>{}));
    ASSERT_EQ(Click(others, other, 1).states, (std::array{false, true, false, false}));

    shown.OutputState[0] = true;
    const size_t mark = Relays().size();
    EXPECT_EQ(Send(camera, shown), OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, true, false, false}}));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{true, true, false, false}));
}

// A click on an output that the recorder holds as not known, as its camera may have started anew since the
// client read it, is carried out as its label asked: the camera hears it, the recorder's guess of the
// relay does not make it seem made already, and the read after it makes the relay known.
TEST_F(KeyCommandsTest, AClickOnAnOutputThatTheRecorderDoesNotKnowReachesTheCamera) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    RemoteCamera others(other, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && others.IsConnected(); }));
    sys_camera_set shown = *client.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_FALSE(shown.OutputState[1]);  // the label reads "OFF"
    ASSERT_EQ(Click(others, other, 1).states, (std::array{false, true, false, false}));
    recorder.Simulated(kCamera)->LoseOutputs();
    ASSERT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->OutputStateUnknown[1]; }));

    const size_t mark = Relays().size();
    std::optional<OutputOutcome::Kind> ended;
    camera.ClickOutput(1, false, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(*ended, OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{false, true, false, false}}));
    // The camera's read after the switch tells the relay: it is known again, as the labels show it.
    EXPECT_TRUE(WaitFor([&] { return !recorder.Store().Camera(kCamera)->OutputStateUnknown[1]; }, 5s));
}

// A "Trigger" on an on and off site whose relay the recorder does not know, as its camera, subscribed to
// again, does not tell it, pulses the relay: it is not taken as latched on already from the state that the
// recorder last knew.
TEST_F(KeyCommandsTest, ATriggerOnAnOutputThatTheRecorderDoesNotKnowPulsesIt) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera trigger(client, kCamera), onOff(other, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 2));
    ASSERT_TRUE(SaveOutputs(other, 0, 2));
    std::optional<OutputOutcome::Kind> latched;
    onOff.ClickOutput(0, false, false, [&](const OutputOutcome& outcome) { latched = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return latched == OutputOutcome::Switched; }));
    recorder.Simulated(kCamera)->LoseOutputs();
    ASSERT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->OutputStateUnknown[0]; }));
    const size_t mark = Relays().size();
    std::optional<OutputOutcome::Kind> ended;
    trigger.ClickOutput(0, true, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(*ended, OutputOutcome::Switched);
    // Past the pulse's end.
    (void)WaitFor([&] { return RelaysSince(mark).size() > 1; }, 4s);
    std::vector<bool> heard;
    for (const auto& states : RelaysSince(mark))
        heard.push_back(states[0]);
    EXPECT_EQ(heard, (std::vector{true, false}));
}

// The recorder judges a click against what it told the click's connection last, which the client has only
// once that answer has come. A click made while a read's answer is on its way waits for it, and so leaves
// alone the output that another party latched before the recorder answered; one whose answer does not
// come within the click's wait is held back, and after an answer that was lost the click asks anew.
TEST_F(KeyCommandsTest, AClickMadeWhileAReadsAnswerIsOnItsWayStartsFromThatAnswer) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s), other;
    recorder.Connect(quick, "guard", line.Port());
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    RemoteCamera others(other, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && others.IsConnected(); }));
    sys_camera_set shown = *quick.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_EQ(shown.OutputState, (std::array<bool, 4>{}));
    const auto heldAtRecorder = [&] { return recorder.Store().Camera(kCamera)->OutputState; };

    // Latched elsewhere before the recorder answers the read, as the panel's, that waits for its answer;
    // the answer comes while the click waits, and the click asks no read of its own, whose answer the
    // line would hold.
    line.Hold("AckCameraSet_Output_State");
    ASSERT_EQ(Click(others, other, 1).states, (std::array{false, true, false, false}));
    {
        std::jthread panelRead([&camera, read = shown]() mutable { camera.GetOutputState(read); });
        ASSERT_TRUE(WaitFor([&] { return line.Held() >= 1; }));
        QTimer::singleShot(100ms, [&] {
            line.Release();
            line.Hold("AckCameraSet_Output_State");
        });
        const size_t mark = Relays().size();
        EXPECT_EQ(PanelClick(camera, 0), OutputOutcome::Switched);
        EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, true, false, false}}));
        EXPECT_EQ(heldAtRecorder(), (std::array{true, true, false, false}));
        line.Release();
    }
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));

    // An answer that does not come within the click's wait. The states that the click was made from
    // stand, as no change made elsewhere is known.
    line.Hold("AckCameraSet_Output_State");
    ASSERT_EQ(Click(others, other, 2).states, (std::array{true, true, true, false}));
    quick.cameras.ReadOutputs(kCamera);
    ASSERT_TRUE(WaitFor([&] { return line.Held() >= 1; }));
    sys_camera_set asShown = *quick.cameras.Camera(kCamera);
    asShown.OutputState = {false, false, false, true};
    OutputSet unknown;
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(asShown, unknown); }));
    EXPECT_EQ(asShown.OutputState, (std::array{false, false, false, true}));
    // A click that waited behind the one before waits only for what is left of its own wait.
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(OffThread([&] {
        return camera.GetOutputStateForClick(asShown, unknown, std::chrono::steady_clock::now() - 10s);
    }));
    EXPECT_LT(took.elapsed(), 300);
    size_t mark = Relays().size();
    EXPECT_EQ(PanelClick(camera, 0), OutputOutcome::HeldBack);
    EXPECT_EQ(Relays().size(), mark);
    line.Release();

    // An answer lost on the line.
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    line.Lose("AckCameraSet_Output_State");
    ASSERT_EQ(Click(others, other, 3).states, (std::array{true, true, true, true}));
    quick.cameras.ReadOutputs(kCamera);
    ASSERT_TRUE(WaitFor([&] { return line.Lost() == 1; }));
    (void)WaitFor([] { return false; }, 2500ms);  // its wait and its claim are over
    mark = Relays().size();
    EXPECT_EQ(PanelClick(camera, 0), OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{false, true, true, true}}));
    EXPECT_EQ(heldAtRecorder(), (std::array{false, true, true, true}));

    // A click whose wait from the click is over as its block would go is not sent.
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    sys_camera_set from;
    ASSERT_TRUE(OffThread([&] {
        return camera.GetOutputStateForClick(from, unknown, std::chrono::steady_clock::now() - 10s);
    }));
    sys_camera_set states = from;
    states.OutputState[0] = !states.OutputState[0];
    std::optional<OutputOutcome::Kind> ended;
    mark = Relays().size();
    camera.SetOutputStateFrom(from, states, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
    EXPECT_EQ(*ended, OutputOutcome::HeldBack);
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(Relays().size(), mark);
}

// A read asked once a click has taken the block told, as the panel's next read that goes as the answer
// that the click waited for comes, would be answered before the click's block reached the recorder, which
// would judge the block against that answer: it waits behind the block instead, whether it is asked
// without a wait, waited for or asked with the set-up's load of the channel, and the click is made. Its
// answer tells the outputs as the click left them. A click that sends nothing lets the reads go at once.
TEST_F(KeyCommandsTest, AReadAskedAsAClickTakesTheBlockToldGoesBehindTheClick) {
    FaultyLine line(recorder.port);
    RecorderClient quick;
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected(); }));
    sys_camera_set shown = *quick.cameras.Camera(kCamera);
    enum class Read { Unwaited, Waited, ByTheSetUp };
    for (const auto& [read, name] :
         {std::pair(Read::Unwaited, "a read without a wait"), std::pair(Read::Waited, "a read waited for"),
          std::pair(Read::ByTheSetUp, "the set-up's load of the channel")}) {
        SCOPED_TRACE(name);
        // As the panel's read behind the click before.
        ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
        sys_camera_set from;
        OutputSet unknown;
        ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(from, unknown); }));
        const uint32_t news = quick.cameras.OutputsNews(kCamera);
        line.Hold("AckCameraSet_Output_State");  // its answer would be on its way as the block goes
        std::jthread panelRead;
        if (read == Read::Waited)
            panelRead = std::jthread([&camera, asked = shown]() mutable { camera.GetOutputState(asked); });
        else if (read == Read::Unwaited)
            quick.cameras.ReadOutputs(kCamera);
        else
            quick.cameras.LoadChannel(kCamera, {});
        (void)WaitFor([] { return false; }, 100ms);
        sys_camera_set states = from;
        states.OutputState[0] = !states.OutputState[0];
        std::optional<OutputOutcome::Kind> ended;
        const size_t mark = Relays().size();
        camera.SetOutputStateFrom(from, states, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        EXPECT_EQ(*ended, OutputOutcome::Switched);
        ASSERT_TRUE(WaitFor([&] { return RelaysSince(mark).size() == 1; }, 3s));
        EXPECT_EQ(RelaysSince(mark).at(0)[0], states.OutputState[0]);
        // The read went once the block had.
        EXPECT_TRUE(WaitFor([&] { return line.Held() == 1; }, 3s));
        line.Release();
        EXPECT_TRUE(WaitFor([&] { return quick.cameras.OutputsNews(kCamera) != news; }, 3s));
    }
    // Forgone, the click holds nothing back: the read goes well within the click's wait.
    sys_camera_set from;
    OutputSet unknown;
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(from, unknown); }));
    camera.ForgoOutputClick();
    const uint32_t news = quick.cameras.OutputsNews(kCamera);
    quick.cameras.ReadOutputs(kCamera);
    EXPECT_TRUE(WaitFor([&] { return quick.cameras.OutputsNews(kCamera) != news; }, 1s));
}

// The recorder judges a block against the read that it answered last, which a block does not change, and
// a read's answer tells an output as it was until the camera has taken its switch: a click behind a block
// of its client's starts only from an answer that came after that block's, so that each click turns the
// relay over, and none asks again for what the one before made. A read that went right behind the block,
// answered before the camera took it, does not stand for one; on a slow line, a click made while the block
// before is on its way goes once such an answer has come.
TEST_F(KeyCommandsTest, AClickBehindABlockStartsFromAnAnswerThatCameAfterThatBlocks) {
    FaultyLine line(recorder.port);
    RecorderClient quick;
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected(); }));
    sys_camera_set shown = *quick.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_FALSE(shown.OutputState[0]);
    constexpr std::array kOn{true, false, false, false};
    constexpr std::array kOff{false, false, false, false};
    const auto clickFrom = [&](const sys_camera_set& from, std::optional<OutputOutcome::Kind>& ended) {
        sys_camera_set states = from;
        states.OutputState[0] = !states.OutputState[0];
        camera.SetOutputStateFrom(from, states, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    };

    // Each right behind the answer of the one before, with no read between.
    size_t mark = Relays().size();
    for (int click = 0; click < 3; ++click)
        EXPECT_EQ(PanelClick(camera, 0), OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark), (std::vector{kOn, kOff, kOn}));

    // Behind a read that the click held back, which goes as its block does.
    mark = Relays().size();
    for (int click = 0; click < 2; ++click) {
        sys_camera_set from;
        OutputSet unknown;
        ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(from, unknown); }));
        quick.cameras.ReadOutputs(kCamera);
        std::optional<OutputOutcome::Kind> ended;
        clickFrom(from, ended);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        EXPECT_EQ(*ended, OutputOutcome::Switched);
    }
    EXPECT_EQ(RelaysSince(mark), (std::vector{kOff, kOn}));

    // On a slow line, the second made while the block of the first is on its way.
    line.Lag(600ms);
    (void)WaitFor([] { return false; }, 3s);  // the client's waits follow the line
    mark = Relays().size();
    sys_camera_set from;
    OutputSet unknown;
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputStateForClick(from, unknown); }));
    std::optional<OutputOutcome::Kind> first;
    clickFrom(from, first);
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(PanelClick(camera, 0), OutputOutcome::Switched);
    EXPECT_EQ(first, OutputOutcome::Switched);
    EXPECT_EQ(RelaysSince(mark), (std::vector{kOff, kOn}));
}

// A block on and off that went behind another, from an answer that showed the other's switch made, stays on
// its way till its own end: the other's end, which comes later, does not let an answer that shows neither
// block's switch be a start.
TEST_F(KeyCommandsTest, TheEndOfABlockLeavesTheBlockBehindItOnItsWay) {
    RecorderClient quick, other;
    recorder.Connect(quick, "guard");
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    RemoteCamera others(other, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && others.IsConnected(); }));
    CameraClient& cameras = quick.cameras;
    const auto read = [&] {
        const uint32_t news = cameras.OutputsNews(kCamera);
        cameras.ReadOutputs(kCamera);
        EXPECT_TRUE(WaitFor([&] { return cameras.OutputsNews(kCamera) != news && cameras.Told(kCamera); }));
    };
    constexpr std::array kOn{true, false, false, false};
    constexpr std::array kOff{false, false, false, false};
    const auto before = OffThread([&] { return cameras.WaitForTold(kCamera, 5s); });
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->block.states[0]);

    // The first block asks for output 1 on, which another client has switched on meanwhile.
    ASSERT_TRUE(Click(others, other, 0).states[0]);
    ASSERT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->OutputState[0]; }));
    uint64_t first = 0;
    ASSERT_TRUE(cameras.MayBlockGo(kCamera, *before, kOn, true, first));
    read();
    const auto shown = cameras.ToldForClick(kCamera);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->block.states[0]);
    // The second asks for it off, and has yet to reach the recorder as the first ends.
    uint64_t second = 0;
    ASSERT_TRUE(cameras.MayBlockGo(kCamera, *shown, kOff, true, second));
    cameras.BlockEnded(kCamera, first, true);
    read();
    EXPECT_FALSE(cameras.ToldForClick(kCamera));
    // Its own answer makes the next answer a start.
    cameras.BlockEnded(kCamera, second, true);
    read();
    EXPECT_TRUE(cameras.ToldForClick(kCamera));
}

// An I/O page saved on and off carries no states to a recorder that answers the beats, so it waits for no
// read: one saved while a read's answer is on its way, or lost, is saved, and leaves alone the output that
// another party latched meanwhile. A save in delay mode waits for none either.
TEST_F(KeyCommandsTest, AnIoSaveMadeWhileAReadsAnswerIsOnItsWayStartsFromThatAnswer) {
    FaultyLine line(recorder.port);
    RecorderClient quick(2s), other;
    recorder.Connect(quick, "admin", line.Port());
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    RemoteCamera others(other, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && others.IsConnected(); }));
    sys_camera_set shown = *quick.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_EQ(shown.OutputMode, 0);
    const int interval = shown.OutputInterval;
    const auto heldAtRecorder = [&] { return recorder.Store().Camera(kCamera)->OutputState; };

    // The save's reads are answered but one, which the line holds while the other client latches an
    // output and a read of the page's is asked; `answer` is what then becomes of that read's answer.
    const auto saveWhileARead = [&](int latched, const std::function<void()>& answer) {
        std::optional<Status> saved;
        line.Hold("AckCameraSet_PTZ");
        SaveOutputs(quick, 0, interval, [&](const Status& status) { saved = status; });
        EXPECT_TRUE(WaitFor([&] { return line.Held() >= 1; }));
        EXPECT_EQ(Click(others, other, latched).states[latched], true);
        answer();
        quick.cameras.ReadOutputs(kCamera);
        EXPECT_TRUE(WaitFor([&] { return line.Held() >= 2 || line.Lost() >= 1; }));
        const size_t mark = Relays().size();
        EXPECT_EQ(line.Release("AckCameraSet_PTZ"), 1);
        QTimer::singleShot(100ms, [&] { line.Release(); });
        EXPECT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s));
        (void)WaitFor([] { return false; }, 300ms);
        EXPECT_EQ(Relays().size(), mark);
        return saved.value_or(Status::Failure("no end"));
    };

    const Status held = saveWhileARead(1, [&] { line.Hold("AckCameraSet_Output_State"); });
    EXPECT_TRUE(held) << held.Message().toStdString();
    EXPECT_EQ(heldAtRecorder(), (std::array{false, true, false, false}));

    const Status lost = saveWhileARead(2, [&] { line.Lose("AckCameraSet_Output_State"); });
    EXPECT_TRUE(lost) << lost.Message().toStdString();
    EXPECT_EQ(heldAtRecorder(), (std::array{false, true, true, false}));

    // A read that goes while a claim on an answer before it stands goes twice, and both answers are held.
    // It goes once the lost one's wait is over: a read on its way is joined.
    line.Hold("AckCameraSet_Output_State");
    ASSERT_TRUE(WaitFor([&] {
        quick.cameras.ReadOutputs(kCamera);
        return line.Held() >= 1;
    }));
    EXPECT_TRUE(SaveOutputs(quick, Outputs::kTriggerMode, interval));
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, interval}; }));
    line.Release();
}

// A click that comes in the mode that its client was told, after another party has set another, is a
// click and no save: the "off" of an output that was latched leaves the new mode, and switches nothing.
TEST_F(KeyCommandsTest, AClickAfterAModeChangeElsewhereIsNoSave) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    ASSERT_EQ(ClickTelling(camera, client, 0), OutputOutcome::Switched);
    sys_camera_set shown = *client.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    ASSERT_TRUE(shown.OutputState[0]);
    ASSERT_TRUE(SaveOutputs(other, Outputs::kTriggerMode, 3));

    shown.OutputState[0] = false;
    const size_t mark = Relays().size();
    EXPECT_EQ(Send(camera, shown), OutputOutcome::Switched);
    EXPECT_EQ(fields::OutputTiming(*recorder.Store().Camera(kCamera)), std::tuple(Outputs::kTriggerMode, 3));
    EXPECT_TRUE(recorder.folder.Read("GeneralCamera.xml").contains(R"(OutputMode="1")"));
    EXPECT_EQ(Relays().size(), mark);
}

// A read asked before a click went unanswered may tell the states from before the click: the output
// clicked stays unknown until a read asked after that has been answered.
TEST_F(KeyCommandsTest, AnOutputThatAClickLeftUnknownIsToldOnlyByAReadAskedAfterIt) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "admin", line.Port());
    RemoteCamera camera(quick, kCamera);
    sys_camera_set shown = *quick.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(shown); }));
    // The reads that the links' coming asked for are answered first: only the test's read is held.
    (void)WaitFor([] { return false; }, 300ms);
    ASSERT_TRUE(WaitFor([&] {
        for (int channel = 0; channel < recorder.kChannels; ++channel) {
            if (quick.control.AnswersOf(channel, Command::GetCameraSet_Output_State) !=
                PendingAnswers::AnswersState::Settled)
                return false;
        }
        return true;
    }));
    line.Hold("AckCameraSet_Output_State");
    quick.cameras.ReadOutputs(kCamera);
    line.Lose("AckSetGPIO");
    shown.OutputState[1] = true;
    std::optional<bool> isSent;
    quick.keys.SetOutputState(kCamera, shown, OutputSet().set(1),
                              [&](bool, RequestEnd end) { isSent = end != RequestEnd::NotSent; });
    ASSERT_TRUE(WaitFor([&] { return isSent.has_value(); }, 10s));
    ASSERT_TRUE(*isSent);
    EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[1]);
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet().set(1));

    EXPECT_EQ(line.Release(), 1);
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet().set(1));
    sys_camera_set read = shown;
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(read); }));
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet());
    EXPECT_TRUE(read.OutputState[1]);
}

// On a line slower than the answer time, an answer is overdue for that line, not for the time: a click made
// behind one that has timed out goes at once, not only once the line has shown that one to have reached the
// recorder.
TEST_F(KeyCommandsTest, OnALineSlowerThanTheAnswerTimeAClickBehindOneTimedOutGoesAtOnce) {
    using Clock = std::chrono::steady_clock;
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    constexpr auto kLag = 2s;
    line.Lag(kLag);
    (void)WaitFor([] { return false; }, kLag + 1s);  // the beats have shown the lag
    for (const bool wasOn : {false, true}) {
        SCOPED_TRACE(wasOn ? "off" : "on");
        const size_t mark = Relays().size();
        const auto clicked = Clock::now();
        camera.ClickOutput(1, false, wasOn, [](const OutputOutcome&) {});
        ASSERT_TRUE(WaitFor([&] { return Relays().size() > mark; }, 3s));
        EXPECT_LT(Clock::now() - clicked, 400ms);
        // Past the answer time of the click, within the lag.
        (void)WaitFor([&] { return Clock::now() - clicked >= 1200ms; }, 2s);
    }
    line.Lag(0ms);
}

// A read of the outputs that a new connection's first moments leave unanswered, as one held on the line,
// does not stop the client asking on that connection: a later read tells the outputs.
TEST_F(KeyCommandsTest, ReadsOfTheOutputsLeftUnansweredAtFirstAreFollowedByOthers) {
    FaultyLine line(recorder.port);
    line.Hold("AckCameraSet_Output_State");
    RecorderClient quick(1s);
    recorder.Connect(quick, "admin", line.Port());
    RemoteCamera camera(quick, kCamera);
    sys_camera_set read = *quick.cameras.Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return line.Held() >= recorder.kChannels; }));
    (void)WaitFor([] { return false; }, 1500ms);  // their wait is over
    line.Release();
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, 4));
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(read); }));
    EXPECT_EQ(fields::OutputTiming(read), std::tuple(Outputs::kTriggerMode, 4));
}

// The recorder shows no state of an output that the camera has not told on its link: not the file's, as
// before the first read, nor one that the link before held. Each reads as not known until the read.
TEST_F(KeyCommandsTest, AnOutputReadsNotKnownUntilTheCameraHasToldItOnItsLink) {
    {
        RemoteRecorder unlinked;
        unlinked.AddCamera(kCamera);
        unlinked.site->StartServices();
        EXPECT_EQ(unlinked.Store().Camera(kCamera)->OutputStateUnknown, (std::array{true, true, true, true}));
    }
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    const auto unknown = [&] { return recorder.Store().Camera(kCamera)->OutputStateUnknown; };
    ASSERT_TRUE(WaitFor([&] { return unknown() == std::array<bool, 4>{}; }));
    ASSERT_EQ(ClickTelling(camera, client, 1), OutputOutcome::Switched);
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    simulated->SetStatus(LinkStatus::Unreachable);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).link == LinkStatus::Unreachable; }));
    simulated->HoldRequests(true);
    simulated->SetStatus(LinkStatus::Streaming);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).link == LinkStatus::Streaming; }));

    const auto told = [&] {
        client.cameras.ReadOutputs(kCamera);
        std::optional<std::array<bool, 4>> read;
        EXPECT_TRUE(WaitFor(
            [&] {
                read = client.cameras.Camera(kCamera)->OutputStateUnknown;
                return read == unknown();
            },
            5s));
        return read;
    };
    EXPECT_EQ(told(), (std::array{true, true, true, true}));
    simulated->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return unknown() == std::array<bool, 4>{}; }, 5s));
    EXPECT_EQ(told(), (std::array<bool, 4>{}));
    EXPECT_TRUE(client.cameras.Camera(kCamera)->OutputState[1]);
}

// A click that finds the camera's outputs unread, as when its link has opened again, waits for their read;
// one whose read takes longer than a click may wait is not carried out, its client is told so, and the
// system log says why.
TEST_F(KeyCommandsTest, AClickWaitsForTheOutputsToBeReadButNoLongerThanItMayWait) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    simulated->SetStatus(LinkStatus::Unreachable);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).link == LinkStatus::Unreachable; }));
    simulated->HoldRequests(true);
    simulated->SetStatus(LinkStatus::Streaming);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).link == LinkStatus::Streaming; }));

    sys_camera_set shown = *client.cameras.Camera(kCamera);
    shown.OutputState[1] = true;
    const size_t mark = Relays().size();
    std::optional<OutputOutcome::Kind> ended;
    camera.SetOutputStateTelling(shown, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    (void)WaitFor([] { return false; }, 4500ms);
    simulated->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(*ended, OutputOutcome::NotMade);
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_EQ(Relays().size(), mark);
    EXPECT_EQ(recorder.LogCount("System", "took longer than the click may wait"), 1);

    // Read by now, the outputs let the next click go at once: the recorder told the client, in the
    // answer's place, that the one before was not carried out.
    EXPECT_EQ(ClickTelling(camera, client, 1), OutputOutcome::Switched);
    EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[1]);

    // The camera tells its relays otherwise while their read is on its way, as it does when its link has
    // just opened: the click waits for the read that this calls for, within its time, and is carried out.
    simulated->HoldRequests(true);
    simulated->LoseOutputs();
    (void)WaitFor([] { return false; }, 300ms);
    shown = *client.cameras.Camera(kCamera);
    shown.OutputState[2] = true;
    const size_t before = Relays().size();
    ended.reset();
    camera.SetOutputStateTelling(shown, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    (void)WaitFor([] { return false; }, 300ms);
    simulated->LoseOutputs();
    simulated->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(*ended, OutputOutcome::Switched);
    EXPECT_GT(Relays().size(), before);
    EXPECT_EQ(recorder.LogCount("System", "have not been read since it came on line"), 0);
}

// The recorder tells each output's contact with the states, so that the client's labels tell which state
// is on.
TEST_F(KeyCommandsTest, TheClientReadsEachOutputsContactWithTheStates) {
    ASSERT_TRUE(Outcome([&](auto done) {
        recorder.site->Settings().SaveChannels(
            {{kCamera, [](ChannelSettings& settings) { settings.camera.OutputIsNC[1] = true; }}}, done);
    }));
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    sys_camera_set read = *client.cameras.Camera(kCamera);
    ASSERT_TRUE(OffThread([&] { return camera.GetOutputState(read); }));
    EXPECT_EQ(read.OutputIsNC, (std::array{false, true, false, false}));
    EXPECT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->OutputIsNC[1]; }));
}

// The client shows a switch as made only when it is acknowledged: one that the camera refused is answered
// as not carried out, so that its client says so and knows the output as it was, and the recorder's
// system log gives the camera's reason. The next click is confirmed.
TEST_F(KeyCommandsTest, AnOutputSwitchThatTheCameraRefusesIsAnsweredAsNotCarriedOut) {
    recorder.Connect(client, "guard");
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    RemoteCamera camera(client, kCamera);
    const std::array<bool, 4> before = recorder.Store().Camera(kCamera)->OutputState;
    for (const bool namesClick : {false, true}) {
        SCOPED_TRACE(namesClick ? "a click that names what it does" : "a block of the outputs");
        const size_t lines = recorder.LogCount("System", "The camera refused the switch of output 2");
        recorder.Simulated(kCamera)->RefuseRequests(2);  // the switch and its second try
        std::optional<OutputOutcome::Kind> ended;
        if (namesClick) {
            camera.ClickOutput(1, false, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        } else {
            const ClickMade made = Clicked(camera, client, 1);
            camera.SetOutputStateFrom(made.from, made.states,
                                      [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        }
        // In the answer's place, well before the client would give the click up.
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 2s));
        EXPECT_EQ(*ended, OutputOutcome::NotMade);
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, before);
        EXPECT_EQ(recorder.LogCount("System",
                                    "Ch 03 - The camera refused the switch of output 2: refused by the "
                                    "simulated camera"),
                  lines + 1);
        EXPECT_EQ(camera.UnknownOutputs(), OutputSet());
    }
    EXPECT_EQ(ClickTelling(camera, client, 1), OutputOutcome::Switched);
    EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[1]);
}

// A camera that has started anew unseen, its link kept, may latch where the recorder holds its relays
// pulsing, as its own modes come back: a "Trigger" click made before the recorder has noticed pulses all
// the same, as the camera and the recorder's record see it. A camera that pulses as held gets no second
// write for it.
TEST_F(KeyCommandsTest, APulseClickedWhileTheCameraLatchesUnseenIsOverWithinItsInterval) {
    constexpr int kInterval = 2;
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, kInterval));
    recorder.Connect(client, "guard");
    ASSERT_TRUE(WaitFor([&] {
        return fields::OutputTiming(*client.cameras.Camera(kCamera)) ==
               std::tuple(Outputs::kTriggerMode, kInterval);
    }));
    RemoteCamera camera(client, kCamera);
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    const auto pulsed = std::array{true, false, false, false};
    for (const bool latches : {false, true}) {
        SCOPED_TRACE(latches);
        if (latches)
            simulated->SetOwnOutputs(0, 5);
        const size_t mark = Relays().size();
        QElapsedTimer since;
        since.start();
        EXPECT_EQ(ClickTelling(camera, client, 0), OutputOutcome::Switched);
        ASSERT_EQ(RelaysSince(mark), (std::vector{pulsed}));
        if (latches) {
            EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark + 1; }, 5s));
            EXPECT_LT(since.elapsed(), (kInterval + 2) * 1000);
            EXPECT_EQ(RelaysSince(mark), (std::vector{pulsed, std::array<bool, 4>{}}));
            EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, 0);
            EXPECT_TRUE(WaitFor([&] { return !recorder.Store().Camera(kCamera)->OutputState[0]; }));
        } else {
            (void)WaitFor([] { return false; }, std::chrono::seconds(kInterval + 1));
            EXPECT_EQ(RelaysSince(mark), (std::vector{pulsed}));
            EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
        }
        EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 1 was switched off at the end of its pulse"),
                  latches ? 1 : 0);
    }
}

// A pulse that the camera ends is noted on disk too: where the camera cannot be read at its end, it is
// looked at again at the next link, and a camera whose relays pulse as held gets no write there.
TEST_F(KeyCommandsTest, APulseThatTheCameraEndsIsLookedAtAgainAtTheNextLink) {
    ASSERT_TRUE(SetUp(Outputs::kTriggerMode, 1));
    recorder.Connect(client, "guard");
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kCamera)->OutputMode == Outputs::kTriggerMode; }));
    RemoteCamera camera(client, kCamera);
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    EXPECT_EQ(ClickTelling(camera, client, 0), OutputOutcome::Switched);
    const size_t mark = Relays().size();
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    simulated->SetStatus(LinkStatus::Unreachable);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).link == LinkStatus::Unreachable; }));
    (void)WaitFor([] { return false; }, 1500ms);
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");

    simulated->SetStatus(LinkStatus::Streaming);
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }, 10s));
    EXPECT_EQ(Relays().size(), mark);
    EXPECT_EQ(recorder.LogCount("System", "was switched off"), 0);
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
    sys_camera_set trigger = *quick.cameras.Camera(kCamera);  // as the client showed it
    fields::OutputTiming(trigger) = std::tuple(Outputs::kTriggerMode, 30);
    trigger.OutputState = {true, false, false, false};
    ASSERT_TRUE(SaveOutputs(other, 0, 30));
    // It outlives the recorder.
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        std::optional<bool> taken;
        camera.SetOutputState(trigger, [&](bool was) { taken = was; });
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
            EXPECT_THAT(RelaysSince(*simulated, mark), testing::ElementsAre(std::array<bool, 4>{}));
        }
    }
}

// A pulse that the recorder ends is on disk before its relay is switched on: one whose note cannot be
// written is not made, its client is told so at once, and the system log says why.
TEST_F(KeyCommandsTest, APulseWhoseNoteCannotBeWrittenIsRefusedPlainly) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 2));
    sys_camera_set trigger = *client.cameras.Camera(kCamera);  // as the client showed it
    fields::OutputTiming(trigger) = std::tuple(Outputs::kTriggerMode, 2);
    trigger.OutputState = {true, false, false, false};
    // The relays latch since, so that the recorder ends the pulse itself.
    ASSERT_TRUE(SaveOutputs(other, 0, 2));
    const auto click = [&] {
        std::optional<OutputOutcome::Kind> ended;
        camera.SetOutputStateTelling(trigger, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 2s));
        return ended.value_or(OutputOutcome::NotSent);
    };

    // A folder where the note goes.
    ASSERT_TRUE(QDir(recorder.folder.Path()).mkdir("OutputPulses.txt"));
    const size_t mark = Relays().size();
    EXPECT_EQ(click(), OutputOutcome::NotMade);
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(Relays().size(), mark);
    EXPECT_EQ(recorder.LogCount("System",
                                "Ch 03 - No output was switched, as its pulse could not be noted "
                                "on disk"),
              1);
    EXPECT_FALSE(recorder.Store().Camera(kCamera)->OutputState[0]);

    ASSERT_TRUE(QDir(recorder.folder.Path()).rmdir("OutputPulses.txt"));
    EXPECT_EQ(click(), OutputOutcome::Switched);
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}}));
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }, 5s));
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}, std::array<bool, 4>{}}));
}

// A pulse stays until the switch that replaces it has been taken by the camera: an "OFF" click that the
// camera refuses leaves the pulse noted on disk, and its end switches the relay off all the same.
TEST_F(KeyCommandsTest, APulseOutlivesAClickOfItsOutputThatTheCameraRefuses) {
    RecorderClient other;
    RemoteCamera camera(client, kCamera);
    size_t mark = 0;
    ASSERT_NO_FATAL_FAILURE(StartPulseThatTheRecorderEnds(other, camera, 2, mark));
    std::optional<OutputOutcome::Kind> ended;
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    ASSERT_TRUE(WaitFor([&] {
        return client.cameras.Camera(kCamera)->OutputState[0] ||
               recorder.Store().Camera(kCamera)->OutputState[0];
    }));

    recorder.Simulated(kCamera)->RefuseRequests(2);  // the "OFF" and its second try
    ended.reset();
    camera.ClickOutput(0, false, true, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
    EXPECT_EQ(*ended, OutputOutcome::NotMade);
    (void)WaitFor([] { return false; }, 200ms);
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }, 5s));
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}, std::array<bool, 4>{}}));
    EXPECT_FALSE(recorder.Store().Camera(kCamera)->OutputState[0]);
}

// A pulse's end that the camera refused is tried again while the recorder runs and the camera is on line,
// until the camera takes it, and stays noted on disk until then.
TEST_F(KeyCommandsTest, APulseWhoseEndTheCameraRefusedIsTriedAgainUntilTaken) {
    RecorderClient other;
    RemoteCamera camera(client, kCamera);
    size_t mark = 0;
    ASSERT_NO_FATAL_FAILURE(StartPulseThatTheRecorderEnds(other, camera, 1, mark));
    std::optional<OutputOutcome::Kind> ended;
    recorder.Simulated(kCamera)->RefuseRequests(4);  // the pulse's end and its first try again, each twice
    const auto refusals = [&] {
        return recorder.LogCount("System", "The camera refused the switch of output 1");
    };
    EXPECT_TRUE(WaitFor([&] { return refusals() > 0; }, 5s));
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    EXPECT_TRUE(WaitFor([&] { return refusals() > 1; }, 10s));
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}}));
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }, 15s));
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}, std::array<bool, 4>{}}));
    EXPECT_FALSE(recorder.Store().Camera(kCamera)->OutputState[0]);
    EXPECT_EQ(refusals(), 2);
}

// A pulse's end that the camera refused is tried again at the stop, where the camera is on line, and the
// note of it goes once the camera has taken it.
TEST_F(KeyCommandsTest, APulseWhoseEndTheCameraRefusedEndsAtTheStop) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 1));
    // The relays latch since, so that the recorder ends the pulse itself.
    ASSERT_TRUE(SaveOutputs(other, 0, 1));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    const size_t mark = Relays().size();
    std::optional<OutputOutcome::Kind> ended;
    camera.ClickOutput(0, true, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
    ASSERT_EQ(*ended, OutputOutcome::Switched);
    simulated->RefuseRequests(2);  // the pulse's end and its second try
    EXPECT_TRUE(WaitFor(
        [&] { return recorder.LogCount("System", "The camera refused the switch of output 1") > 0; }, 5s));
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}}));
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    recorder.site.reset();
    EXPECT_EQ(RelaysSince(*simulated, mark),
              (std::vector{std::array{true, false, false, false}, std::array<bool, 4>{}}));
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "");
}

// No stop of the recorder leaves a relay on that a pulse switched on: each pulse under way is switched off
// as the cameras close, whatever mode the recorder holds, and the note of it goes once the camera has
// taken that end; one that the camera did not take stays noted for the next link.
TEST(OutputPulsesTest, NoStopLeavesARelayOnThatAPulseSwitchedOn) {
    constexpr int kCamera = 2;
    const struct {
        const char* what;
        int relays;  // the camera's own mode, which the recorder does not know
        std::vector<int> clicked;
        bool answers;
    } cases[] = {
        {"the recorder's pulse, as the relays latch", 0, {0}, true},
        {"the camera's pulse", Outputs::kTriggerMode, {0}, true},
        {"the camera's pulse, as its relays latch unseen", -1, {0}, true},
        {"two pulses at once, as the relays latch unseen", -1, {0, 1}, true},
        {"a camera that does not answer", -1, {0}, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        RemoteRecorder recorder;
        recorder.AddCamera(kCamera);
        recorder.Start();
        const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
        // The usual answer time: a loaded machine may take over a second to answer the pulse.
        RecorderClient client;
        recorder.Connect(client);
        // The recorder holds delay mode; the client's block asks for the pulses.
        const int held = one.relays == 0 ? 0 : Outputs::kTriggerMode;
        ASSERT_TRUE(Outcome([&](auto done) {
            recorder.site->Settings().SaveChannels({{kCamera,
                                                     [=](ChannelSettings& settings) {
                                                         settings.camera.OutputMode = held;
                                                         settings.camera.OutputInterval = 30;
                                                     }}},
                                                   done);
        }));
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<Outputs> written = simulated->Received<Outputs>();
            return !written.empty() && written.back().mode == held;
        }));
        // The camera sets its relays anew only once the recorder has the save's answer: until then it
        // would judge each relay by the mode that the camera holds for it.
        ASSERT_TRUE(WaitFor([&] { return !recorder.site->Settings().IsSavingOutputs(kCamera); }));
        if (one.relays < 0)
            simulated->SetOwnOutputs(0, 30);
        sys_camera_set trigger = *recorder.Store().Camera(kCamera);
        fields::OutputTiming(trigger) = std::tuple(Outputs::kTriggerMode, 30);
        trigger.OutputState = {};
        for (const int output : one.clicked)
            trigger.OutputState[output] = true;
        ASSERT_TRUE(ReadsTheOutputs(client, kCamera));
        std::optional<bool> taken;
        RemoteCamera(client, kCamera).SetOutputState(trigger, [&](bool was) { taken = was; });
        ASSERT_TRUE(WaitFor([&] { return taken.value_or(false); }, 10s));
        ASSERT_FALSE(recorder.folder.Read("OutputPulses.txt").isEmpty());
        simulated->HoldRequests(!one.answers);

        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        recorder.site.reset();
        simulated->HoldRequests(false);
        const Outputs last = simulated->Received<Outputs>().back();
        if (one.answers) {
            EXPECT_TRUE(last.mode == Outputs::kTriggerMode ||
                        std::ranges::none_of(last.states, std::identity()));
            EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "");
        } else {
            EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 0\n");
        }
    }
}

// A "Trigger" click that reaches the recorder while the end of the pulse before it is on its way to the
// camera pulses again after that end, and is answered once the camera has taken it; the recorder ends
// the new pulse its interval after the camera took it.
TEST_F(KeyCommandsTest, AClickWhileAPulsesEndIsOnItsWayPulsesAgain) {
    RecorderClient quick(3s), other;
    recorder.Connect(quick);
    recorder.Connect(other);
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(SaveOutputs(quick, Outputs::kTriggerMode, 1));
    sys_camera_set trigger = *quick.cameras.Camera(kCamera);  // as the client showed it
    fields::OutputTiming(trigger) = std::tuple(Outputs::kTriggerMode, 1);
    trigger.OutputState = {true, false, false, false};
    ASSERT_TRUE(SaveOutputs(other, 0, 1));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    const auto click = [&] {
        auto taken = std::make_shared<std::optional<bool>>();
        camera.SetOutputState(trigger, [taken](bool was) { *taken = was; });
        return taken;
    };

    ASSERT_TRUE(WaitFor([&, first = click()] { return first->value_or(false); }, 10s));
    const size_t mark = Relays().size();
    simulated->HoldRequests(true);  // the pulse's end, due 1 s after its start, waits at the camera
    (void)WaitFor([] { return false; }, 1500ms);
    const auto second = click();
    (void)WaitFor([] { return false; }, 800ms);
    EXPECT_FALSE(second->has_value());
    simulated->HoldRequests(false);
    // The new pulse is timed from its switch at the camera, which a busy machine tells the client later.
    ASSERT_TRUE(WaitFor([&] { return RelaysSince(mark).size() >= 2; }, 10s));
    const auto taken = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return second->has_value(); }, 10s));
    EXPECT_TRUE(**second);
    EXPECT_EQ(RelaysSince(mark),
              (std::vector{std::array{false, false, false, false}, std::array{true, false, false, false}}));
    EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[0]);
    EXPECT_TRUE(WaitFor([&] { return RelaysSince(mark).size() == 3; }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - taken, 900ms);
    EXPECT_EQ(RelaysSince(mark).back(), (std::array{false, false, false, false}));
    EXPECT_TRUE(WaitFor([&] { return !recorder.Store().Camera(kCamera)->OutputState[0]; }));
}

// A "Trigger" during a pulse that the recorder ends, before that end is on its way, pulses anew: the relay
// is switched on again and ends its interval after the second click, by the named click and the block
// alike. Found on already and left so, it would be answered as made and then end with the first pulse.
TEST_F(KeyCommandsTest, ATriggerDuringAPulseThatTheRecorderEndsPulsesAgain) {
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera camera(client, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 2));
    sys_camera_set trigger = *client.cameras.Camera(kCamera);  // as the client showed it
    trigger.OutputState = {true, false, false, false};
    ASSERT_TRUE(SaveOutputs(other, 0, 2));
    const auto click = [&](bool isNamed) {
        std::optional<OutputOutcome::Kind> ended;
        const auto tell = [&](const OutputOutcome& outcome) { ended = outcome.kind; };
        if (isNamed)
            camera.ClickOutput(0, true, false, tell);
        else
            camera.SetOutputStateTelling(trigger, tell);
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        return ended.value_or(OutputOutcome::NotSent);
    };
    for (const bool isNamed : {false, true}) {
        SCOPED_TRACE(isNamed ? "named" : "as a block");
        ASSERT_EQ(click(isNamed), OutputOutcome::Switched);
        (void)WaitFor([] { return false; }, 1200ms);
        const size_t mark = Relays().size();
        ASSERT_EQ(click(isNamed), OutputOutcome::Switched);
        const auto second = std::chrono::steady_clock::now();
        EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}}));
        // Past the first pulse's end: the relay is on for the second.
        (void)WaitFor([] { return false; }, 1500ms);
        EXPECT_TRUE(Relays().back().states[0]);
        ASSERT_TRUE(WaitFor([&] { return !Relays().back().states[0]; }, 5s));
        EXPECT_GE(std::chrono::steady_clock::now() - second, 1800ms);
        ASSERT_TRUE(WaitFor([&] { return !recorder.Store().Camera(kCamera)->OutputState[0]; }));
    }
}

// A click that asks an output on while the recorder's pulse of it runs, or while that pulse's end is on
// its way, is judged as the camera will be once the end lands: answered as made, the relay is on after it.
// The named click and the block of the output buttons go by the one rule.
TEST_F(KeyCommandsTest, AClickOnDuringAPulseThatTheRecorderEndsLeavesTheOutputOn) {
    struct Case {
        const char* what;
        bool holdsTheEnd;  // the camera holds the end's write, and the click comes behind it
        bool isNamed;
    };
    RecorderClient other;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    RemoteCamera trigger(client, kCamera), onOff(other, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 2));
    ASSERT_TRUE(SaveOutputs(other, 0, 2));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    for (const Case& when : {Case{"as a block, as its end is held", true, false},
                             Case{"during the pulse", false, true}, Case{"as its end is held", true, true}}) {
        SCOPED_TRACE(when.what);
        std::optional<OutputOutcome::Kind> ended;
        const auto tell = [&](const OutputOutcome& outcome) { ended = outcome.kind; };
        // The other client's label was read before the pulse: it reads "OFF".
        const sys_camera_set shown = *other.cameras.Camera(kCamera);
        ASSERT_FALSE(shown.OutputState[0]);
        trigger.ClickOutput(0, true, false, tell);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        ASSERT_EQ(*ended, OutputOutcome::Switched);
        const auto started = std::chrono::steady_clock::now();
        if (when.holdsTheEnd) {
            (void)WaitFor([] { return false; }, 1500ms);
            simulated->HoldRequests(true);
            (void)WaitFor([] { return false; }, 900ms);
        } else {
            (void)WaitFor([] { return false; }, 700ms);
        }
        ended.reset();
        if (when.isNamed) {
            onOff.ClickOutput(0, false, false, tell);
        } else {
            sys_camera_set asked = shown;
            asked.OutputState[0] = true;
            onOff.SetOutputStateFrom(shown, asked, tell);
        }
        if (when.holdsTheEnd) {
            (void)WaitFor([] { return false; }, 300ms);
            simulated->HoldRequests(false);
        }
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        EXPECT_EQ(*ended, OutputOutcome::Switched);
        // Past the pulse's end, whenever it went.
        const auto past = 3500ms - std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started);
        (void)WaitFor([] { return false; }, std::max(past, 0ms));
        EXPECT_TRUE(Relays().back().states[0]);
        EXPECT_TRUE(recorder.Store().Camera(kCamera)->OutputState[0]);

        ended.reset();
        onOff.ClickOutput(0, false, true, tell);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        ASSERT_TRUE(WaitFor(
            [&] { return !Relays().back().states[0] && !other.cameras.Camera(kCamera)->OutputState[0]; }));
    }
}

// A click that comes while another click's switch of its output is on its way, held by the camera, is
// judged as the camera will hold the output once that lands, and answered only once its own switch has
// landed behind it: a "Trigger" behind an "off" pulses the relay, an "on" behind an "off" latches it, an
// "off" behind an "on" releases it, by the named click and by the block alike.
TEST_F(KeyCommandsTest, AClickBehindASwitchOnItsWayIsMadeAtTheCamera) {
    enum Asked { Trigger, On, Off, BlockOn };
    struct Case {
        const char* what;
        Asked asked;
        std::vector<bool> heard;  // relay A, from the switch held on
    };
    RecorderClient other, third;
    recorder.Connect(client, "guard");
    recorder.Connect(other);
    recorder.Connect(third);
    RemoteCamera trigger(client, kCamera), onOff(other, kCamera), block(third, kCamera);
    ASSERT_TRUE(SaveOutputs(client, Outputs::kTriggerMode, 2));
    ASSERT_TRUE(SaveOutputs(other, 0, 2));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    const auto clickA = [&](RemoteCamera& by, bool pulses, bool wasOn) {
        std::optional<OutputOutcome::Kind> ended;
        by.ClickOutput(0, pulses, wasOn, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        return ended.value_or(OutputOutcome::NotSent);
    };
    for (const Case& row :
         {Case{"a Trigger behind an off", Trigger, {false, true, false}},
          Case{"an on behind an off", On, {false, true}}, Case{"an off behind an on", Off, {true, false}},
          Case{"a block on behind an off", BlockOn, {false, true}}}) {
        SCOPED_TRACE(row.what);
        // The block's client has its label read "OFF".
        ASSERT_TRUE(ReadsTheOutputs(third, kCamera));
        const sys_camera_set shown = *third.cameras.Camera(kCamera);
        ASSERT_FALSE(shown.OutputState[0]);
        if (row.asked != Off) {
            ASSERT_EQ(clickA(onOff, false, false), OutputOutcome::Switched);
        }
        const size_t mark = Relays().size();
        simulated->HoldRequests(true);
        std::optional<OutputOutcome::Kind> first, second;
        onOff.ClickOutput(0, false, row.asked != Off,
                          [&](const OutputOutcome& outcome) { first = outcome.kind; });
        (void)WaitFor([] { return false; }, 300ms);
        const auto tell = [&](const OutputOutcome& outcome) { second = outcome.kind; };
        switch (row.asked) {
            case Trigger:
                trigger.ClickOutput(0, true, false, tell);
                break;
            case On:
            case Off:
                onOff.ClickOutput(0, false, row.asked == Off, tell);
                break;
            case BlockOn: {
                sys_camera_set asked = shown;
                asked.OutputState[0] = true;
                block.SetOutputStateFrom(shown, asked, tell);
                break;
            }
        }
        (void)WaitFor([] { return false; }, 300ms);
        // Nothing is answered while the camera holds the switch before it.
        EXPECT_FALSE(second.has_value());
        simulated->HoldRequests(false);
        ASSERT_TRUE(WaitFor([&] { return first.has_value() && second.has_value(); }, 5s));
        EXPECT_EQ(*first, OutputOutcome::Switched);
        EXPECT_EQ(*second, OutputOutcome::Switched);
        // Past a pulse's end.
        (void)WaitFor([&] { return RelaysSince(mark).size() > row.heard.size(); }, 3s);
        std::vector<bool> heard;
        for (const auto& states : RelaysSince(mark))
            heard.push_back(states[0]);
        EXPECT_EQ(heard, row.heard);
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState[0], row.heard.back());
        // Off again for the next row, as the camera holds it, whatever this row left.
        if (Relays().back().states[0]) {
            EXPECT_EQ(clickA(onOff, false, true), OutputOutcome::Switched);
        }
        ASSERT_TRUE(WaitFor([&] { return !Relays().back().states[0]; }));
    }
}

// A camera that is slow to take one switch holds those behind it in its queue: a switch that comes to the
// front after its client gave it up is not made, and its client is told so as it gives it up, with a line
// in the server log.
TEST_F(KeyCommandsTest, ASwitchThatItsCamerasQueueHeldPastItsWaitIsNotMade) {
    // Output 1, then output 2, on.
    const auto click = [](const char* states) {
        return RawRequest(Command::SetGPIO,
                          QByteArray::fromHex(QByteArray("02000000 00000000 09000000 ") + states +
                                              "01 00 03000000 01000000 010000006d 00 04000000"
                                              "00 01 05000000 00000000 00000000 01 06000000 01 07000000"));
    };
    RawClient guard(recorder.LoginOf("guard"));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    bool known = false;
    recorder.site->Settings().WhenOutputsKnown(kCamera, [&](bool isKnown) { known = isKnown; });
    ASSERT_TRUE(WaitFor([&] { return known; }));
    const size_t mark = Relays().size();
    simulated->HoldRequests(true);
    guard.Send(click("01000000"));
    (void)WaitFor([] { return false; }, 300ms);
    guard.Send(click("00010000"));
    (void)WaitFor([] { return false; }, kMostLineWait + 500ms);
    // Told at the moment it was given up, while the first still holds the camera.
    EXPECT_EQ(ReadCommandName(AsBytes(guard.Next())), kNotCarriedOutNotice);
    simulated->HoldRequests(false);
    EXPECT_EQ(ReadCommandName(AsBytes(guard.Next())), "AckSetGPIO");
    (void)WaitFor([&] { return RelaysSince(mark).size() > 1; }, 1s);
    EXPECT_EQ(RelaysSince(mark), (std::vector{std::array{true, false, false, false}}));
    EXPECT_EQ(
        recorder.LogCount("Server", "Command: SetGPIO was not carried out, as its camera's queue held it"),
        1);
}

// The recorder answers the clicks of a channel as its camera's queue ends them: a click held behind a
// slow one, of another output or of the same, is refused first, and each answer reaches its own click.
TEST_F(KeyCommandsTest, EachOutputClickHeldInItsCamerasQueueGetsItsOwnAnswer) {
    // Its answer time outlasts the camera's hold, so that the first click's answer comes in it.
    RecorderClient patient(8s);
    recorder.Connect(patient, "guard");
    RemoteCamera camera(patient, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    bool known = false;
    recorder.site->Settings().WhenOutputsKnown(kCamera, [&](bool isKnown) { known = isKnown; });
    ASSERT_TRUE(WaitFor([&] { return known; }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    struct Case {
        size_t first;
        size_t second;
        std::array<bool, 4> heard;
    };
    for (const Case& row :
         {Case{0, 1, {true, false, false, false}}, Case{2, 2, {true, false, true, false}}}) {
        SCOPED_TRACE(testing::Message() << "outputs " << row.first << " and " << row.second);
        const size_t mark = Relays().size();
        simulated->HoldRequests(true);
        std::optional<OutputOutcome::Kind> first;
        std::optional<OutputOutcome::Kind> second;
        camera.ClickOutput(row.first, false, false,
                           [&](const OutputOutcome& outcome) { first = outcome.kind; });
        (void)WaitFor([] { return false; }, 300ms);
        camera.ClickOutput(row.second, false, false,
                           [&](const OutputOutcome& outcome) { second = outcome.kind; });
        ASSERT_TRUE(WaitFor([&] { return second.has_value(); }, kSurelyTooLate + 2s));
        EXPECT_EQ(*second, OutputOutcome::NotMade);
        ReleaseAndExpectOnlyTheFirst(*simulated, first, mark, row.heard);
    }
}

// The outputs' blocks, which a client sends until its first beat is answered, are answered as the camera's
// queue ends them too: a switch of another output held behind a slow one is refused first, and a block that
// switches nothing is answered at once. Each answer, and each notice that a block was not carried out,
// reaches its own block, and none waits for the answer of another.
TEST_F(KeyCommandsTest, EachOutputBlockHeldBehindASlowSwitchGetsItsOwnAnswer) {
    RecorderClient patient(8s);
    recorder.Connect(patient, "guard");
    RemoteCamera camera(patient, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected(); }));
    bool known = false;
    recorder.site->Settings().WhenOutputsKnown(kCamera, [&](bool isKnown) { known = isKnown; });
    ASSERT_TRUE(WaitFor([&] { return known; }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    struct Case {
        const char* behind;
        bool isSwitch;  // else a block that switches nothing
        std::array<bool, 4> heard;
    };
    const Case cases[] = {
        {"a switch of another output", true, {true, false, false, false}},
        {"a block that switches nothing", false, {false, false, false, false}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.behind);
        const ClickMade made = Clicked(camera, patient, 0);
        const size_t mark = Relays().size();
        simulated->HoldRequests(true);
        std::optional<OutputOutcome::Kind> first;
        camera.SetOutputStateFrom(made.from, made.states,
                                  [&](const OutputOutcome& outcome) { first = outcome.kind; });
        (void)WaitFor([] { return false; }, 300ms);
        std::optional<VORN_NET::RequestEnd> second;
        sys_camera_set states = made.from;
        OutputSet clicked;
        if (row.isSwitch) {
            states.OutputState[1] = !states.OutputState[1];
            clicked.set(1);
        }
        patient.keys.SetOutputState(kCamera, states, clicked,
                                    [&](bool, VORN_NET::RequestEnd end) { second = end; });
        ASSERT_TRUE(WaitFor([&] { return second.has_value(); }, kSurelyTooLate + 2s));
        EXPECT_EQ(*second,
                  row.isSwitch ? VORN_NET::RequestEnd::NotCarriedOut : VORN_NET::RequestEnd::Answered);
        ReleaseAndExpectOnlyTheFirst(*simulated, first, mark, row.heard);
    }
}

// A new mode brings every output to rest, whichever way it goes and wherever it is set: here in the
// recorder's own set-up, between a client's clicks. No output is switched on by it.
TEST_F(KeyCommandsTest, AModeChangeAtTheRecorderBringsEveryOutputToRestEitherWay) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    const auto setUp = [&](int mode) {
        const size_t mark = Relays().size();
        EXPECT_TRUE(SetUp(mode, 5));
        EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark && Relays().back().mode == mode; }));
        return RelaysSince(mark);
    };
    const auto noneOn = [](const std::vector<std::array<bool, 4>>& seen) {
        return std::ranges::none_of(seen,
                                    [](const auto& states) { return std::ranges::count(states, true); });
    };

    EXPECT_EQ(Click(camera, client, 0).states, (std::array{true, false, false, false}));
    EXPECT_TRUE(noneOn(setUp(Outputs::kTriggerMode)));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, false, false}));
    EXPECT_TRUE(noneOn(setUp(0)));
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputState, (std::array{false, false, false, false}));
    // A normally closed output too: its contact closes while the relays still latch, and in delay mode a
    // state that is set asks for a pulse.
    recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) { camera.OutputIsNC[0] = true; });
    const size_t mark = Relays().size();
    EXPECT_TRUE(SetUp(Outputs::kTriggerMode, 5));
    EXPECT_TRUE(
        WaitFor([&] { return Relays().size() > mark && Relays().back().mode == Outputs::kTriggerMode; }));
    constexpr std::array<bool, 4> kAtRest{}, kClosed{true, false, false, false};
    for (const Outputs& seen : Relays() | std::views::drop(mark))
        EXPECT_EQ(seen.states, (seen.mode == Outputs::kTriggerMode ? kAtRest : kClosed));
}

// A pulse that the recorder ends itself is noted on disk before its relay is switched: after a crash it is
// ended as soon as the camera's link is open again, and the note goes.
TEST(OutputPulsesTest, APulseThatACrashLeftUnderWayEndsAtTheNextLink) {
    constexpr int kCamera = 2;
    RemoteRecorder recorder;
    recorder.AddCamera(kCamera);
    recorder.folder.Write("OutputPulses.txt", "2 0\nnot a pulse\n");
    recorder.Start();
    const auto relays = [&] { return recorder.Simulated(kCamera)->Received<Outputs>(); };
    ASSERT_TRUE(WaitFor([&] { return !relays().empty(); }, 10s));
    EXPECT_EQ(relays().back().states, (std::array<bool, 4>{}));
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }));
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 1 was switched off, as its pulse was under way"),
              1);

    // One under way is noted while it lasts.
    RecorderClient client(1s);
    recorder.Connect(client);
    ASSERT_TRUE(Outcome([&](auto done) {
        recorder.site->Settings().SaveChannels(
            {{kCamera, [](ChannelSettings& settings) { settings.camera.OutputInterval = 2; }}}, done);
    }));
    sys_camera_set trigger = *client.cameras.Camera(kCamera);
    trigger.OutputMode = Outputs::kTriggerMode;
    trigger.OutputInterval = 2;
    trigger.OutputState = {false, true, false, false};
    ASSERT_TRUE(ReadsTheOutputs(client, kCamera));
    std::optional<bool> taken;
    RemoteCamera(client, kCamera).SetOutputState(trigger, [&](bool was) { taken = was; });
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
    EXPECT_EQ(recorder.folder.Read("OutputPulses.txt"), "2 1\n");
    EXPECT_TRUE(WaitFor([&] { return recorder.folder.Read("OutputPulses.txt").isEmpty(); }, 5s));
    EXPECT_FALSE(relays().back().states[1]);
}

// A client cannot know which keys a camera lacks: the system log tells of each that the camera refused.
TEST_F(KeyCommandsTest, AKeyThatTheCameraRefusesIsNotedInTheSystemLog) {
    RawClient raw(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    // The recorder reads the camera's outputs once the link is up: the refusals are for the key alone.
    ASSERT_TRUE(WaitFor([&] { return recorder.LogCount("System", "Ch 03 - Connect") > 0; }));
    (void)WaitFor([] { return false; }, 500ms);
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

// A stop that the camera refuses as the client's connection ends is tried again until the camera takes it,
// and told once: the move ends with its operator all the same.
TEST(HeldMoveTest, AStopRefusedAsItsClientGoesIsTriedAgain) {
    constexpr int kChannel = 2;
    RemoteRecorder recorder;
    recorder.AddUser("guard", {Right::Control});
    recorder.AddCamera(kChannel);
    recorder.Start();
    const auto heard = [&] { return recorder.Simulated(kChannel)->Received<PtzCommand>(); };
    std::optional<RawClient> client(std::in_place, recorder.LoginOf("guard", kChannel));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kChannel).IsConnected(); }));
    client->Send(EncodeCommand(CommandKind::Set, "SetPTZ_UP_START", int32_t(kChannel)));
    ASSERT_TRUE(WaitFor([&] { return !heard().empty(); }));
    recorder.Simulated(kChannel)->RefuseRequests(3);  // more than the camera queue tries a write
    client.reset();
    EXPECT_TRUE(WaitFor(
        [&] {
            return recorder.LogCount(
                       "System",
                       "Ch 03 - The PTZ move of guard (127.0.0.1) was stopped, as its connection ended") == 1;
        },
        10s));
    EXPECT_EQ(heard().back().operation, PtzOperation::Stop);
    (void)WaitFor([] { return false; }, 2s);  // for a second line, which must not come
    EXPECT_EQ(recorder.LogCount("System", "was stopped"), 1);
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
        {"another client's held move",
         [&](RemoteRecorder&, RawClient& other, int channel) {
             other.Send(key("SetPTZ_LEFT_START", channel));
         },
         {StartUp, StartLeft}},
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

// A key still held has the head again at its next start once the move that took the head from it has
// ended, however it ended: by its owner's stop, as a step does, at the end of a go-to, or when another's
// held move has run out for want of its start. Until then its start moves nothing.
TEST(HeldMoveTest, AKeyStillHeldMovesAgainOnceWhatTookTheHeadHasEnded) {
    using enum PtzOperation;
    constexpr int kChannel = 2;
    const auto key = [](std::string_view name) {
        return EncodeCommand(CommandKind::Set, name, int32_t(kChannel));
    };
    const struct {
        const char* what;
        std::function<void(RemoteRecorder&, RawClient&)> take;
        std::vector<PtzOperation> heard;  // the taking, and what ends it
        bool endsAtOnce;
    } cases[] = {
        {"another client's move and its stop",
         [&](RemoteRecorder&, RawClient& other) {
             other.Send(key("SetPTZ_LEFT_START"));
             other.Send(key("SetPTZ_STOP"));
         },
         {StartLeft, Stop},
         true},
        {"another client's step",
         [&](RemoteRecorder&, RawClient& other) { other.Send(key("SetPTZ_DOWN")); },
         {Down},
         true},
        {"an event's preset",
         [](RemoteRecorder& recorder, RawClient&) {
             recorder.Live().Camera(kChannel).PTZControl(GoToPreset, 1);
         },
         {GoToPreset},
         false},
        {"another client's move that ran out",
         [&](RemoteRecorder&, RawClient& other) { other.Send(key("SetPTZ_LEFT_START")); },
         {StartLeft},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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
        RawClient holder(recorder.LoginOf("guard", kChannel));
        RawClient other(recorder.LoginOf("guard", kChannel));
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kChannel).IsConnected(); }));

        holder.Send(key("SetPTZ_UP_START"));
        ASSERT_TRUE(WaitFor([&] { return operations().size() == 1; }));
        c.take(recorder, other);
        std::vector<PtzOperation> heard{StartUp};
        heard.insert(heard.end(), c.heard.begin(), c.heard.end());
        ASSERT_TRUE(WaitFor([&] { return operations() == heard; }));
        if (!c.endsAtOnce) {
            holder.Send(key("SetPTZ_UP_START"));
            EXPECT_EQ(holder.Answers(), QStringList(2, "AckSetPTZ_UP_START"));
            EXPECT_FALSE(WaitFor([&] { return operations().size() > heard.size(); }, 300ms));
        }
        // As the recorder tells it; the camera's answer comes on a thread of its own.
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kChannel).HasLastTakingEnded(); }, 10s));
        holder.Send(key("SetPTZ_UP_START"));
        heard.push_back(StartUp);
        EXPECT_TRUE(WaitFor([&] { return operations() == heard; }));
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
        {"another client's key held on moves again once the move that took the head from it has ended",
         [](Heads& h) {
             h.Press(h.b, "SetPTZ_LEFT_START");
             h.Press(h.a, "SetPTZ_UP_START");
             h.Press(h.a, "SetPTZ_STOP");
             ASSERT_TRUE(WaitFor([&] { return h.Heard().size() == 3; }));
             h.Press(h.b, "SetPTZ_LEFT_START");
             h.Press(h.b, "SetPTZ_STOP");
         },
         {StartLeft, StartUp, Stop, StartLeft, Stop}},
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
    EXPECT_EQ(recorder.LogCount("System",
                                "Ch 03 - The camera's own outputs switch in mode \"OnOff Switch\", "
                                "not in the mode saved, \"Delay Switch\""),
              1);

    RecorderClient client;
    recorder.Connect(client);
    RemoteCamera camera(client, kCamera);
    sys_camera_set clicked = *client.cameras.Camera(kCamera);
    clicked.OutputMode = Outputs::kTriggerMode;
    clicked.OutputInterval = 1;
    clicked.OutputState = {true, false, false, false};
    ASSERT_TRUE(ReadsTheOutputs(client, kCamera));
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

// A click names what its label showed, and the recorder does that to the outputs as it holds them: "OFF"
// switches on, "ON" off, "Trigger" pulses, whoever changed the mode or the state since the label was
// read; one that finds the output as asked already switches nothing. Its answer brings the outputs after it.
TEST_F(KeyCommandsTest, AClickNamesWhatItsLabelShowedAndTheRecorderDoesThatToWhatItHolds) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    struct Row {
        int mode;  // as the recorder holds it, or -1 to leave it
        int output;
        bool pulses;
        bool wasOn;
        std::vector<std::array<bool, 4>> relays;
        std::array<bool, 4> after;  // the states that the answer tells
    };
    const Row rows[] = {
        {0, 0, false, false, {{true, false, false, false}}, {true, false, false, false}},
        {-1, 0, false, true, {{false, false, false, false}}, {}},
        // Switched off elsewhere since its label read "ON": nothing to do.
        {-1, 0, false, true, {}, {}},
        {Outputs::kTriggerMode, 2, true, false, {{false, false, true, false}}, {}},
        // A stale "OFF" where the relays pulse now pulses, as an "on" does there; a stale "ON" there finds
        // the output at rest, and leaves the mode as it is.
        {-1, 1, false, false, {{false, true, false, false}}, {}},
        {-1, 1, false, true, {}, {}},
        // A "Trigger" where the relays latch now: the recorder ends the pulse itself.
        {0, 3, true, false, {{false, false, false, true}, {}}, {false, false, false, true}},
    };
    int mode = 0;
    for (const Row& row : rows) {
        mode = row.mode >= 0 ? row.mode : mode;
        if (row.mode >= 0) {
            ASSERT_TRUE(SetUp(row.mode, 1));
            (void)WaitFor([] { return false; }, 300ms);  // the camera takes the mode
        }
        const size_t mark = Relays().size();
        std::optional<OutputOutcome> ended;
        camera.ClickOutput(size_t(row.output), row.pulses, row.wasOn,
                           [&](const OutputOutcome& outcome) { ended = outcome; });
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s)) << row.output;
        EXPECT_EQ(ended->kind, OutputOutcome::Switched) << row.output;
        ASSERT_TRUE(ended->outputs.has_value());
        EXPECT_EQ(ended->outputs->OutputState, row.after) << row.output;
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, mode) << row.output;
        EXPECT_EQ(client.cameras.Camera(kCamera)->OutputState, row.after) << row.output;
        EXPECT_TRUE(WaitFor([&] { return Relays().size() >= mark + row.relays.size(); }, 5s));
        (void)WaitFor([] { return false; }, 300ms);
        EXPECT_EQ(RelaysSince(mark), row.relays) << row.output;
    }
    EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, 0);
    EXPECT_EQ(recorder.LogCount("System", "Ch 03 - Output 2 was pulsed"), 1);
}

// Neither a click nor a save of the I/O page waits for a read of the outputs, however long its answer
// takes, nor a click for the answer of one before it: each goes at once, and its own answer tells the
// outputs after it.
TEST_F(KeyCommandsTest, ClicksAndSavesGoAtOnceWhileAReadsAnswerIsOnItsWay) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "admin", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    // The reads that the link's coming asked for are answered first: only the test's read is held.
    (void)WaitFor([] { return false; }, 300ms);
    ASSERT_TRUE(WaitFor([&] {
        return quick.control.AnswersOf(kCamera, Command::GetCameraSet_Output_State) ==
               PendingAnswers::AnswersState::Settled;
    }));
    line.Hold("AckCameraSet_Output_State");
    quick.cameras.ReadOutputs(kCamera);
    for (const bool wasOn : {false, true, false}) {
        const size_t mark = Relays().size();
        QElapsedTimer since;
        since.start();
        std::optional<OutputOutcome> ended;
        camera.ClickOutput(1, false, wasOn, [&](const OutputOutcome& outcome) { ended = outcome; });
        ASSERT_TRUE(WaitFor([&] { return Relays().size() > mark; }, 5s));
        EXPECT_LT(since.elapsed(), 500);
        EXPECT_EQ(Relays().back().states[1], !wasOn);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        EXPECT_EQ(ended->kind, OutputOutcome::Switched);
    }
    QElapsedTimer since;
    since.start();
    std::optional<Status> saved;
    SaveOutputs(quick, Outputs::kTriggerMode, 3, [&](const Status& status) { saved = status; });
    EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, 3}; }, 5s));
    EXPECT_LT(since.elapsed(), 1000);
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s));
    EXPECT_TRUE(*saved) << saved->Message().toStdString();
    EXPECT_EQ(fields::OutputTiming(*quick.cameras.Camera(kCamera)), std::tuple(Outputs::kTriggerMode, 3));
    EXPECT_EQ(line.Release(), 1);

    // Nor for the answer of one before it: quick clicks go side by side, and each is told once all have
    // their answers.
    RecorderClient patient(8s);
    recorder.Connect(patient, "admin", line.Port());
    RemoteCamera patientCamera(patient, kCamera);
    ASSERT_TRUE(WaitFor([&] { return patientCamera.IsConnected() && patientCamera.NamesClicks(); }));
    line.Hold("AckOutputClick");
    const size_t before = Relays().size();
    std::vector<OutputOutcome::Kind> ends;
    QElapsedTimer quickly;
    quickly.start();
    for (const size_t output : {0, 2, 3})
        patientCamera.ClickOutput(output, true, false,
                                  [&](const OutputOutcome& outcome) { ends.push_back(outcome.kind); });
    // The answers are held: clicks that waited for each other's would not all have reached the camera.
    EXPECT_TRUE(WaitFor([&] { return Relays().size() == before + 3; }, 5s));
    EXPECT_LT(quickly.elapsed(), 2000);
    EXPECT_TRUE(WaitFor([&] { return line.Held() == 3; }, 5s));
    EXPECT_EQ(line.Release("AckOutputClick"), 3);
    EXPECT_TRUE(WaitFor([&] { return ends.size() == 3; }, 5s));
    EXPECT_EQ(ends, std::vector(3, OutputOutcome::Switched));
}

// Whoever asks for the outputs while a read of them is on its way joins it: one goes, and its answer,
// though it comes after the wait, is taken. It tells the outputs, and clears the "?" of a click that went
// unanswered before it was asked.
TEST_F(KeyCommandsTest, AReadOnItsWayIsJoinedAndItsLateAnswerIsTaken) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    (void)WaitFor([] { return false; }, 300ms);
    ASSERT_TRUE(WaitFor([&] {
        return quick.control.AnswersOf(kCamera, Command::GetCameraSet_Output_State) ==
               PendingAnswers::AnswersState::Settled;
    }));
    line.Hold("AckOutputClick");
    std::optional<OutputOutcome::Kind> ended;
    camera.ClickOutput(0, false, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
    ASSERT_EQ(*ended, OutputOutcome::NotConfirmed);
    ASSERT_TRUE(camera.UnknownOutputs()[0]);
    ASSERT_TRUE(WaitFor([&] { return Relays().back().states[0]; }));

    line.Hold("AckCameraSet_Output_State");
    auto read = std::async(std::launch::async, [&] {
        sys_camera_set settings;
        OutputSet unknown;
        return camera.GetConfirmedOutputState(settings, unknown);
    });
    ASSERT_TRUE(WaitFor([&] { return line.Held() == 2; }));
    quick.cameras.ReadOutputs(kCamera);
    auto joined = std::async(std::launch::async, [&] { return quick.cameras.WaitForOutputs(kCamera); });
    (void)WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(line.Held(), 2);
    ASSERT_TRUE(WaitFor([&] { return read.wait_for(0s) == std::future_status::ready; }, 3s));
    EXPECT_FALSE(joined.get().has_value());
    const uint32_t round = camera.OutputsRound();
    EXPECT_EQ(line.Release("AckCameraSet_Output_State"), 1);
    ASSERT_TRUE(WaitFor([&] { return camera.OutputsRound() != round; }));
    sys_camera_set told;
    OutputSet unknown;
    ASSERT_TRUE(camera.GetToldOutputState(told, unknown));
    EXPECT_TRUE(told.OutputState[0]);
    EXPECT_FALSE(unknown[0]);
    EXPECT_FALSE(camera.UnknownOutputs()[0]);
    line.Release();
}

// A click's own answer that comes after its wait tells the outputs as they stand after it: it clears the
// "?" that the click left, with no read, unless a click sent after it is still without an answer.
TEST_F(KeyCommandsTest, AClicksLateAnswerClearsWhatItLeftUnknownUnlessALaterClickIsUnanswered) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    line.Hold("AckCameraSet_Output_State");
    line.Hold("AckOutputClick");
    const auto click = [&](size_t output) {
        std::optional<OutputOutcome::Kind> ended;
        camera.ClickOutput(output, false, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        return ended.value_or(OutputOutcome::NotSent);
    };
    const auto toldOn = [&](size_t output) {
        sys_camera_set told;
        OutputSet unknown;
        return camera.GetToldOutputState(told, unknown) && told.OutputState[output];
    };
    ASSERT_EQ(click(0), OutputOutcome::NotConfirmed);
    ASSERT_TRUE(camera.UnknownOutputs()[0]);
    line.Release("AckOutputClick");
    EXPECT_TRUE(WaitFor([&] { return toldOn(0) && camera.UnknownOutputs().none(); }, 3s));

    line.Hold("AckOutputClick");
    ASSERT_EQ(click(1), OutputOutcome::NotConfirmed);
    line.Lose("AckOutputClick");
    ASSERT_EQ(click(2), OutputOutcome::NotConfirmed);
    ASSERT_TRUE(WaitFor([&] { return Relays().back().states[2]; }));
    line.Release("AckOutputClick");
    ASSERT_TRUE(WaitFor([&] { return toldOn(1); }, 3s));
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet(0b110));
    line.Release();
}

// Another client's click reaches a client's labels as soon as the recorder's word can cross the line, with
// no read of its own: its reads are held back here, and the line lags by seconds.
TEST_F(KeyCommandsTest, AnotherClientsClickIsToldToEveryClientUnasked) {
    FaultyLine line(recorder.port);
    RecorderClient other;
    recorder.Connect(client, "guard", line.Port());
    recorder.Connect(other, "guard");
    RemoteCamera camera(client, kCamera);
    RemoteCamera others(other, kCamera);
    ASSERT_TRUE(
        WaitFor([&] { return camera.IsConnected() && others.IsConnected() && others.NamesClicks(); }));
    line.Hold("AckCameraSet_Output_State");
    constexpr auto kLag = 2s;
    line.Lag(kLag);
    const auto shows = [&](const std::array<bool, 4>& states) {
        const auto told = client.cameras.LastTold(kCamera);
        return told && told->states == states && client.cameras.Camera(kCamera)->OutputState == states;
    };
    for (const auto& [output, states] : {std::pair(1, std::array{false, true, false, false}),
                                         std::pair(1, std::array{false, false, false, false})}) {
        SCOPED_TRACE(testing::Message() << "to " << states[1]);
        std::optional<OutputOutcome::Kind> ended;
        const auto clicked = std::chrono::steady_clock::now();
        others.ClickOutput(size_t(output), false, !states[size_t(output)],
                           [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 5s));
        ASSERT_EQ(*ended, OutputOutcome::Switched);
        EXPECT_TRUE(WaitFor([&] { return shows(states); }, 5s));
        EXPECT_LT(std::chrono::steady_clock::now() - clicked, kLag + 500ms);
    }
    line.Lag(0ms);
    line.Release();
}

// Only a recorder that says so takes the click that names what it does, and the save of the outputs'
// mode alone: one that does not answer the beats, and one that answers them as ours did before it took
// those two, which ignores them, get the blocks of before. Their clicks switch, and their saves are made
// and said.
TEST_F(KeyCommandsTest, OnlyARecorderThatSaysItTakesTheNamedClickGetsIt) {
    for (const bool beats : {false, true}) {
        FaultyLine line(recorder.port);
        if (beats)
            line.ActAsBefore();
        else
            line.Hold("AckLineBeat");
        RecorderClient client;
        recorder.Connect(client, "admin", line.Port());
        RemoteCamera camera(client, kCamera);
        ASSERT_TRUE(WaitFor([&] { return camera.IsConnected(); }));
        ASSERT_TRUE(WaitFor([&] { return client.control.AnswersBeats(kCamera) == beats; }));
        (void)WaitFor([] { return false; }, 1500ms);  // the beats have been answered on every connection
        EXPECT_FALSE(camera.NamesClicks()) << beats;
        const int gpioBefore = recorder.LogCount("Server", "AckSetGPIO");
        const Status saved = SaveOutputs(client, Outputs::kTriggerMode, 4);
        ASSERT_TRUE(saved) << saved.Message().toStdString();
        EXPECT_TRUE(WaitFor([&] { return Relays().back() == Outputs{Outputs::kTriggerMode, 4}; }));
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, Outputs::kTriggerMode);
        EXPECT_EQ(recorder.LogCount("Server", "AckSetGPIO"), gpioBefore + 1) << beats;
        EXPECT_EQ(recorder.LogCount("Server", "AckOutputTiming"), 0);

        ASSERT_TRUE(SaveOutputs(client, 0, 4));
        const size_t mark = Relays().size();
        QElapsedTimer since;
        since.start();
        EXPECT_EQ(PanelClick(camera, 1), OutputOutcome::Switched) << beats;
        ASSERT_TRUE(WaitFor([&] { return Relays().size() > mark; }, 5s));
        EXPECT_LT(since.elapsed(), 1000);
        EXPECT_TRUE(Relays().back().states[1]);
        EXPECT_EQ(recorder.LogCount("Server", "AckOutputClick"), 0);
        ASSERT_EQ(PanelClick(camera, 1), OutputOutcome::Switched);
    }
    // Ours says so on every connection, from the control connection's first beat on.
    RecorderClient ours;
    recorder.Connect(ours);
    EXPECT_TRUE(WaitFor([&] { return RemoteCamera(ours, kCamera).NamesClicks(); }));
    EXPECT_TRUE(ours.control.TakesOutputClicks(kControlLink));
}

// A recorder that answers neither the beats nor the read of the outputs is told only blocks, and the
// client shows and turns over what it last set: each click switches the relay over, and the record that
// the labels show follows it.
TEST_F(KeyCommandsTest, ARecorderThatDoesNotTellTheOutputsHasEachClickTurnThemOverFromWhatTheClientSet) {
    FaultyLine line(recorder.port);
    line.ActAsAnother();
    RecorderClient quiet(1s);
    recorder.Connect(quiet, "guard", line.Port());
    RemoteCamera camera(quiet, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected(); }));
    ASSERT_TRUE(WaitFor(
        [&] {
            quiet.cameras.ReadOutputs(kCamera);
            return !quiet.cameras.TellsOutputs(kCamera);
        },
        15s));
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(testing::Message() << "to " << on);
        const size_t mark = Relays().size();
        EXPECT_EQ(PanelClick(camera, 1), OutputOutcome::Switched);
        EXPECT_TRUE(WaitFor([&] { return Relays().size() > mark && Relays().back().states[1] == on; }, 5s));
        EXPECT_TRUE(WaitFor([&] { return quiet.cameras.Camera(kCamera)->OutputState[1] == on; }, 1s));
    }
}

// A click that the recorder did not carry out, as it came too late, is known not to have been made: it
// leaves its output's state known.
TEST_F(KeyCommandsTest, AClickThatCameTooLateIsKnownNotToHaveBeenMade) {
    FaultyLine line(recorder.port);
    // Its answer time outlasts the freeze, so that the recorder's word comes in it.
    RecorderClient patient(8s);
    recorder.Connect(patient, "guard", line.Port());
    RemoteCamera camera(patient, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    line.Freeze();
    std::optional<OutputOutcome> ended;
    const size_t mark = Relays().size();
    camera.ClickOutput(0, false, false, [&](const OutputOutcome& outcome) { ended = outcome; });
    ASSERT_TRUE(WaitFor([&] { return line.Frozen("SetOutputClick") == 1; }));
    std::this_thread::sleep_for(kSurelyTooLate);
    line.Thaw();
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(ended->kind, OutputOutcome::NotMade);
    EXPECT_EQ(camera.UnknownOutputs(), OutputSet());
    EXPECT_EQ(Relays().size(), mark);
    EXPECT_EQ(recorder.LogCount("Server", "Command: SetOutputClick was not carried out"), 1);
}

// An I/O save that changes the outputs' mode switches the relays, so it is made only while its client may
// still wait for it: one that a stalled line held until its client gave it up, or for so long that the
// recorder cannot tell that it did not, is not made, and a client that still waits is told so. A save of
// a new interval alone switches nothing, and is made however late.
TEST_F(KeyCommandsTest, AnIoSaveThatCameTooLateIsMadeOnlyWhereItSwitchesNothing) {
    FaultyLine line(recorder.port);
    RecorderClient quick;         // gives the save up while the line is still stalled
    RecorderClient patient(12s);  // still waits when the line thaws, and for the recorder's word after
    recorder.Connect(quick, "guard", line.Port());
    recorder.Connect(patient, "guard", line.Port());
    RemoteCamera quickCamera(quick, kCamera);
    RemoteCamera patientCamera(patient, kCamera);
    constexpr char kRefused[] =
        "Command: SetOutputTiming was not carried out, as it would have switched the outputs";
    struct Case {
        bool changesMode;
        bool isGivenUp;
    };
    for (const auto [changesMode, isGivenUp] : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "changes the mode " << changesMode << ", given up " << isGivenUp);
        ASSERT_TRUE(WaitFor([&] {
            return quickCamera.IsConnected() && quickCamera.NamesClicks() && patientCamera.IsConnected() &&
                   patientCamera.NamesClicks();
        }));
        const size_t mark = Relays().size();
        const int mode = recorder.Store().Camera(kCamera)->OutputMode;
        const int interval = recorder.Store().Camera(kCamera)->OutputInterval;
        const int refusals = recorder.LogCount("Server", kRefused);
        line.Freeze();
        std::optional<Status> saved;
        SaveOutputs(isGivenUp ? quick : patient, changesMode ? Outputs::kTriggerMode - mode : mode,
                    interval + 1, [&](const Status& status) { saved = status; });
        ASSERT_TRUE(WaitFor([&] { return line.Frozen("SetOutputTiming") == 1; }));
        if (isGivenUp) {
            ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s));
            EXPECT_FALSE(*saved);
        } else {
            std::this_thread::sleep_for(kSurelyTooLate);
            EXPECT_FALSE(saved.has_value());
        }
        line.Thaw();
        if (!changesMode) {
            EXPECT_TRUE(WaitFor(
                [&] { return recorder.Store().Camera(kCamera)->OutputInterval == interval + 1; }, 10s));
            EXPECT_EQ(recorder.LogCount("Server", kRefused), refusals);
            continue;
        }
        EXPECT_TRUE(WaitFor([&] { return recorder.LogCount("Server", kRefused) == refusals + 1; }, 10s));
        if (!isGivenUp) {
            ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 15s));
            EXPECT_EQ(saved->Message(),
                      "The I/O page was not saved: the recorder did not carry it out, as it reached the "
                      "recorder too late to change the outputs' mode, or could not be stored. The relays are "
                      "as they were, and the recorder's system log says why.");
        }
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, mode);
        EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, interval);
        EXPECT_EQ(Relays().size(), mark);
    }
}

// The I/O page's block goes ahead of the save's reads: where the line holds back the answers of both,
// the recorder has made it all the same, and the box does not say that nothing was saved.
TEST_F(KeyCommandsTest, AnIoSaveWhoseAnswersAreHeldBackMayHaveBeenMade) {
    FaultyLine line(recorder.port);
    RecorderClient quick(1s);
    recorder.Connect(quick, "guard", line.Port());
    RemoteCamera camera(quick, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    const int mode = recorder.Store().Camera(kCamera)->OutputMode;
    line.Hold("AckCameraSet_General");
    line.Hold("AckOutputTiming");
    std::optional<Status> saved;
    SaveOutputs(quick, Outputs::kTriggerMode - mode, 3, [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s));
    EXPECT_EQ(
        saved->Message(),
        "Only the I/O page may have been saved, but the recorder did not answer.\nClose the camera set-up "
        "without saving and open it again to see what the recorder holds.");
    EXPECT_TRUE(WaitFor([&] { return recorder.Store().Camera(kCamera)->OutputMode != mode; }));
    line.Release();
}

// A save of a new mode switches the relays, so, as a click, it is not sent into a line that has been
// silent for longer than a click may wait, and says so once the line is back; a save of a new interval
// alone goes into it all the same, and is made once the line comes back.
TEST_F(KeyCommandsTest, AnIoSaveOfANewModeIsNotSentIntoAStalledLine) {
    FaultyLine line(recorder.port);
    recorder.Connect(client, "guard", line.Port());
    RemoteCamera camera(client, kCamera);
    for (const bool changesMode : {true, false}) {
        SCOPED_TRACE(testing::Message() << "changes the mode " << changesMode);
        ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
        const size_t mark = Relays().size();
        const int mode = recorder.Store().Camera(kCamera)->OutputMode;
        const int interval = recorder.Store().Camera(kCamera)->OutputInterval;
        const int frozen = line.Frozen("SetOutputTiming");
        line.Freeze();
        // Silent for longer than a click may wait, as long as the line has answered of late, and not yet
        // so long that the connection is opened anew.
        ASSERT_TRUE(WaitFor([&] {
            return client.control.IsLineSilent(kCamera, CClientControl::kAnswerTime + kLineBeat * 3 / 2);
        }));
        std::optional<Status> saved;
        SaveOutputs(client, changesMode ? Outputs::kTriggerMode - mode : mode, interval + 1,
                    [&](const Status& status) { saved = status; });
        // The save's reads go into the line at once, and so does what goes with them.
        ASSERT_TRUE(WaitFor([&] { return line.Frozen("GetCameraSet_General") > 0; }));
        EXPECT_EQ(line.Frozen("SetOutputTiming"), frozen + (changesMode ? 0 : 1));
        line.Thaw();
        ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s));
        if (changesMode) {
            EXPECT_EQ(
                saved->Message(),
                "The I/O page was not saved: it was not sent, as the recorder's answer to a request sent "
                "before it is overdue.");
            EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputMode, mode);
            EXPECT_EQ(Relays().size(), mark);
        } else {
            EXPECT_TRUE(*saved) << saved->Message().toStdString();
            EXPECT_EQ(recorder.Store().Camera(kCamera)->OutputInterval, interval + 1);
        }
    }
}

// A camera that is slow to switch keeps the first click's answer long after the line's answers come, as
// the recorder answers it once the camera has switched: a second click soon after goes all the same, as
// the beats answered since show that the first reached the recorder, and both are made.
TEST_F(KeyCommandsTest, ASecondClickOnACameraSlowToSwitchGoesAtOnce) {
    recorder.Connect(client, "guard");
    RemoteCamera camera(client, kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.IsConnected() && camera.NamesClicks(); }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    simulated->HoldRequests(true);
    std::optional<OutputOutcome::Kind> first, second;
    camera.ClickOutput(0, false, false, [&](const OutputOutcome& outcome) { first = outcome.kind; });
    // Overdue by the line's answers, though a beat has been answered since.
    (void)WaitFor([] { return false; }, CClientControl::kAnswerTime / 10 + kLineBeat * 3 / 2);
    camera.ClickOutput(1, false, false, [&](const OutputOutcome& outcome) { second = outcome.kind; });
    // Longer than a click may wait behind an overdue answer.
    (void)WaitFor([] { return false; }, CClientControl::kAnswerTime * 3 / 10 + 200ms);
    simulated->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return first.has_value() && second.has_value(); }, 10s));
    EXPECT_EQ(*first, OutputOutcome::Switched);
    EXPECT_EQ(*second, OutputOutcome::Switched);
    EXPECT_TRUE(WaitFor([&] {
        const auto states = recorder.Store().Camera(kCamera)->OutputState;
        return states[0] && states[1];
    }));
}

}  // namespace
}  // namespace kelvo::test
