#include <set>
#include <thread>

#include "core/commands/CameraKeys.h"
#include "core/local/commands/NetCommandFP.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

using enum PtzOperation;
using Clock = std::chrono::steady_clock;
using VORN_NET::ClocksApart;

constexpr int kCamera = 2;

// Longer than a click's wait in the line, with the beat that may come late.
constexpr auto kStall = kMostLineWait + kLineBeat * 3 / 2;
// The recorder reckons the least that a request can have waited in the line, which lies up to a beat and a
// quarter below what it did: one that a stall held this long after it went has waited too long by any
// reckoning, however late a busy client sent it after the stall began.
constexpr auto kSurelyTooLate = kMostLineWait + 2 * kLineBeat;

QByteArray Key(std::string_view name) {
    return EncodeCommand(CommandKind::Set, name, int32_t(kCamera));
}
QByteArray Beat(int32_t number) {
    return EncodeCommand(CommandKind::Get, RowOf(Command::GetLineBeat).name, number);
}
// As a client sends it: with the moment it goes by the client's clock, which runs `ahead` of this one.
QByteArray TimedBeat(int32_t number, std::chrono::milliseconds ahead = 0ms) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    return EncodeCommand(CommandKind::Get, RowOf(Command::GetLineBeat).name, number,
                         int64_t((now + ahead).count()));
}
// The same, with the latest answer that the client took: its number, and when by the client's clock.
QByteArray StampedBeat(int32_t number, std::chrono::milliseconds ahead, int32_t answered,
                       std::chrono::milliseconds takenAt) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    return EncodeCommand(CommandKind::Get, RowOf(Command::GetLineBeat).name, number,
                         int64_t((now + ahead).count()), answered, int64_t(takenAt.count()));
}
// With what the recorder takes beyond the requests of before.
QByteArray BeatAnswer(int32_t number) {
    return EncodeCommand(CommandKind::Answer, RowOf(Command::GetLineBeat).reply, number, kRecorderTakes);
}

class LineWaitTest : public testing::Test {
protected:
    LineWaitTest() {
        recorder.AddUser("guard", {Right::Control});
        recorder.AddCamera(kCamera);
        recorder.site->Store().EditCamera(
            kCamera, [](sys_camera_set& camera) { camera.IP = "sim:size=320x240&dvr=4"; });
        recorder.Start();
    }

    std::vector<PtzOperation> Heard() {
        std::vector<PtzOperation> heard;
        for (const optolink::PtzCommand& command :
             recorder.Simulated(kCamera)->Received<optolink::PtzCommand>())
            heard.push_back(command.operation);
        return heard;
    }

    RemoteRecorder recorder;
};

// A connection that beats shows the recorder how long its line was stalled: what comes after the stall,
// or behind what the stall held, waited through it. A step, a go-to, a switch or the start of a move that
// waited longer than a click's wait is not carried out, as its client has given it up, and the client is
// told so in its answer's place; a stop is, and the start of a held move that comes again late moves
// nothing, as the stop behind it says more. A peer that does not beat says nothing of its line, and is
// served as before.
TEST_F(LineWaitTest, AClickThatWaitedInAStalledLineIsNotCarriedOut) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    RawClient plain(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    beating.Send(Beat(7));
    EXPECT_EQ(beating.Next(), BeatAnswer(7));
    beating.Send(Key("SetPTZ_UP_START"));
    EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), "AckSetPTZ_UP_START");
    ASSERT_TRUE(WaitFor([&] { return Heard() == std::vector{StartUp}; }));

    std::this_thread::sleep_for(kStall);
    // All that the stall held comes at once.
    beating.Send(Key("SetPTZ_UP"));
    beating.Send(EncodeCommand(CommandKind::Set, "SetPTZ_POINT", int32_t(kCamera), int32_t(3)));
    beating.Send(Key("SetPTZ_UP_START"));
    beating.Send(Key("SetPTZ_STOP"));
    const QByteArray notCarriedOut =
        EncodeCommand(CommandKind::Answer, kNotCarriedOutNotice, QByteArray("SetPTZ_UP"), int32_t(kCamera));
    EXPECT_EQ(beating.Next(), notCarriedOut);
    EXPECT_EQ(beating.Answers(), QStringList({kNotCarriedOutNotice, kNotCarriedOutNotice, "AckSetPTZ_STOP"}));
    plain.Send(Key("SetPTZ_DOWN"));
    EXPECT_TRUE(WaitFor([&] { return Heard().size() >= 3; }));
    EXPECT_EQ(Heard(), (std::vector{StartUp, Stop, Down}));
    EXPECT_EQ(
        recorder.LogCount("Server", "Command: SetPTZ_UP was not carried out, as it reached the recorder"), 1);
    EXPECT_EQ(recorder.LogCount("Server", "Command: SetPTZ_POINT was not carried out"), 1);

    // Once the line has carried its beats again, a step goes as ever.
    for (int32_t beat = 8; beat < 11; ++beat) {
        beating.Send(Beat(beat));
        EXPECT_EQ(beating.Next(), BeatAnswer(beat));
    }
    beating.Send(Key("SetPTZ_UP"));
    EXPECT_TRUE(WaitFor([&] { return Heard().size() == 4 && Heard().back() == Up; }));
}

// A camera that is slow to take one write holds those behind it in its queue, and the client's wait for a
// click counts there too: a step that comes to the front after its client gave it up is not sent, and the
// server log tells so. Steps are answered at once, as their client times the line by them, and the
// client is told afterwards.
TEST_F(LineWaitTest, AStepThatItsCamerasQueueHeldPastItsWaitIsNotCarriedOut) {
    RawClient plain(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    simulated->HoldRequests(true);
    plain.Send(Key("SetPTZ_UP"));
    EXPECT_EQ(ReadCommandName(AsBytes(plain.Next())), "AckSetPTZ_UP");
    (void)WaitFor([] { return false; }, 300ms);
    plain.Send(Key("SetPTZ_DOWN"));
    (void)WaitFor([] { return false; }, kMostLineWait + 500ms);
    simulated->HoldRequests(false);
    EXPECT_EQ(ReadCommandName(AsBytes(plain.Next())), "AckSetPTZ_DOWN");
    EXPECT_EQ(plain.Next(), EncodeCommand(CommandKind::Answer, kGivenUpNotice, QByteArray("SetPTZ_DOWN"),
                                          int32_t(kCamera)));
    (void)WaitFor([&] { return Heard().size() > 1; }, 1s);
    EXPECT_EQ(Heard(), std::vector{Up});
    EXPECT_EQ(recorder.LogCount("Server", "Command: SetPTZ_DOWN was not carried out, as its camera's queue"),
              1);
    plain.Send(Key("SetPTZ_DOWN"));
    EXPECT_TRUE(WaitFor([&] { return Heard() == (std::vector{Up, Down}); }));
}

// A step, a move or a DVR key that its camera's queue holds when its client gives it up is answered at
// once all the same, as the client times its line by that answer, and the user is told then, once for
// the PTZ and once for the keys, that the camera has not done it. What the camera did in time is told of by
// nothing, nor is a move whose key is still held, and a step made after goes as ever.
TEST_F(LineWaitTest, AClickThatItsCamerasQueueGaveUpIsToldAsNotCarriedOut) {
    using VORN_NET::KeyClient;
    using VORN_NET::PtzRefusal;
    RecorderClient client;
    recorder.Connect(client, "guard");
    std::vector<std::pair<QString, std::optional<PtzRefusal>>> told;
    QObject::connect(&client.keys, &KeyClient::PtzRefused, [&](int channel, PtzRefusal why) {
        told.emplace_back(QString("PTZ %1").arg(channel), why);
    });
    QObject::connect(&client.keys, &KeyClient::PtzUnconfirmed,
                     [&](int channel) { told.emplace_back(QString("PTZ %1").arg(channel), std::nullopt); });
    QObject::connect(&client.keys, &KeyClient::DvrKeyRefused, [&](int channel, PtzRefusal why) {
        told.emplace_back(QString("DVR %1").arg(channel), why);
    });
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return client.control.IsChannelConnected(kCamera); }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);
    const auto step = [&](PtzOperation operation) {
        auto taken = std::make_shared<std::optional<bool>>();
        client.keys.PTZControl(kCamera, operation, {}, [taken](bool isTaken) { *taken = isTaken; });
        return taken;
    };

    simulated->HoldRequests(true);
    const auto up = step(Up);
    ASSERT_TRUE(WaitFor([&] { return up->has_value(); }, 1s));
    (void)WaitFor([] { return false; }, 300ms);
    const auto held = Clock::now();
    const auto down = step(Down);
    const auto left = step(StartLeft);
    client.keys.PTZControl(kCamera, Stop);
    client.keys.SendDVRKey(kCamera, DvrKey::Quad);
    ASSERT_TRUE(WaitFor([&] { return down->has_value() && left->has_value(); }, 1s));
    EXPECT_EQ(std::tuple(**up, **down, **left), std::tuple(true, true, true));
    EXPECT_LT(Clock::now() - held, 1s);
    // Told once their client has given them up, while the camera still holds the step before them.
    const QString ptz = QString("PTZ %1").arg(kCamera);
    const QString dvr = QString("DVR %1").arg(kCamera);
    const std::set<std::pair<QString, std::optional<PtzRefusal>>> expected{{ptz, PtzRefusal::GivenUp},
                                                                           {dvr, PtzRefusal::GivenUp}};
    EXPECT_TRUE(WaitFor([&] { return std::set(told.begin(), told.end()) == expected; }, kMostLineWait + 1s));
    EXPECT_GT(Clock::now() - held, kMostLineWait - kLineBeat);
    EXPECT_LT(Clock::now() - held, kMostLineWait + 1s);
    (void)WaitFor([] { return false; }, 500ms);
    simulated->HoldRequests(false);
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_EQ(std::set(told.begin(), told.end()), expected);
    EXPECT_LE(told.size(), 3u);
    EXPECT_EQ(Heard(), (std::vector{Up, Stop}));
    EXPECT_TRUE(simulated->Received<optolink::DvrCommand>().empty());
    EXPECT_EQ(recorder.LogCount("Server", "was not carried out, as its camera's queue"), 3);

    // A move whose key is still held is told of by nothing: the key's next repeat moves the head.
    told.clear();
    simulated->HoldRequests(true);
    (void)step(Up);
    (void)WaitFor([] { return false; }, 300ms);
    client.keys.PTZControl(kCamera, StartRight);
    (void)WaitFor([] { return false; }, kMostLineWait + 500ms);
    simulated->HoldRequests(false);
    EXPECT_TRUE(WaitFor([&] { return Heard().back() == StartRight; }, 5s));
    client.keys.PTZControl(kCamera, Stop);
    EXPECT_TRUE(WaitFor([&] { return Heard().back() == Stop; }));
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_TRUE(told.empty());

    const auto again = step(Down);
    client.keys.SendDVRKey(kCamera, DvrKey::Quad);
    EXPECT_TRUE(WaitFor([&] { return again->value_or(false) && Heard().back() == Down; }));
    EXPECT_EQ(std::ranges::count(Heard(), StartLeft), 0);
    EXPECT_TRUE(WaitFor([&] { return simulated->Received<optolink::DvrCommand>().size() == 1; }));
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_TRUE(told.empty());
}

// A held move that its camera's queue held from its first start to its key's release, as behind a slow
// write of the outputs, never moves the head, and is told of once, as a step is.
TEST_F(LineWaitTest, AHeldMoveThatItsCamerasQueueDroppedWholeIsToldOnce) {
    using VORN_NET::KeyClient;
    using VORN_NET::PtzRefusal;
    RecorderClient client;
    recorder.Connect(client, "guard");
    std::vector<std::optional<PtzRefusal>> told;
    QObject::connect(&client.keys, &KeyClient::PtzRefused, [&](int, PtzRefusal why) { told.push_back(why); });
    QObject::connect(&client.keys, &KeyClient::PtzUnconfirmed, [&] { told.push_back(std::nullopt); });
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return client.control.IsChannelConnected(kCamera); }));
    const std::shared_ptr<optolink::SimulatedCamera> simulated = recorder.Simulated(kCamera);

    simulated->HoldRequests(true);
    std::optional<bool> taken;
    client.keys.PTZControl(kCamera, Up, {}, [&](bool isTaken) { taken = isTaken; });  // the slow write
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 1s));
    (void)WaitFor([] { return false; }, 300ms);
    client.keys.PTZControl(kCamera, StartRight);
    (void)WaitFor([] { return false; }, 3s);
    client.keys.PTZControl(kCamera, Stop);
    (void)WaitFor([] { return false; }, kMostLineWait + 1s);
    simulated->HoldRequests(false);
    EXPECT_TRUE(WaitFor([&] { return Heard().size() > 1; }, 5s));
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_EQ(Heard(), (std::vector{Up, Stop}));
    EXPECT_EQ(told, (std::vector<std::optional<PtzRefusal>>{PtzRefusal::GivenUp}));
}

// Quick clicks that a stall held together each waited through it: only the beats that came before one
// tell how late it can have been sent, not the clicks before it.
TEST_F(LineWaitTest, ClicksHeldTogetherInAStallAreNoneOfThemCarriedOut) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    beating.Send(Beat(1));
    EXPECT_EQ(beating.Next(), BeatAnswer(1));
    std::this_thread::sleep_for(kStall);
    for (const std::string_view step : {"SetPTZ_UP", "SetPTZ_DOWN", "SetPTZ_LEFT", "SetPTZ_RIGHT"})
        beating.Send(Key(step));
    beating.Send(Beat(2));
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), kNotCarriedOutNotice);
    EXPECT_EQ(beating.Next(), BeatAnswer(2));
    EXPECT_EQ(recorder.LogCount("Server", "was not carried out, as it reached the recorder"), 4);
    beating.Send(Key("SetPTZ_UP"));
    EXPECT_TRUE(WaitFor([&] { return Heard() == std::vector{Up}; }));
}

// A busy client sends its beats late. Placed by the moments that they tell, whatever the client's clock
// reads, they make no request seem to have waited longer than it did: the repeat of a held move, which
// may wait least, still keeps the move going. Placed only by their arrivals, each of these would put the
// line another second behind.
TEST_F(LineWaitTest, LateBeatsOfABusyClientMakeNoRequestSeemLate) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    for (int32_t beat = 1; beat <= 3; ++beat) {
        if (beat > 1)
            std::this_thread::sleep_for(kLineBeat * 3);
        beating.Send(TimedBeat(beat, -3h));
        EXPECT_EQ(beating.Next(), BeatAnswer(beat));
        beating.Send(Key("SetPTZ_UP_START"));
        EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), "AckSetPTZ_UP_START") << beat;
        EXPECT_TRUE(WaitFor([&] { return Heard().size() == size_t(beat); })) << beat;
    }
    EXPECT_EQ(recorder.LogCount("Server", "was not carried out"), 0);
    beating.Send(Key("SetPTZ_STOP"));
    EXPECT_TRUE(WaitFor([&] { return Heard().size() == 4 && Heard().back() == Stop; }));
}

// Beats that a stall held tell how long they waited in it, and so do the requests behind each: a click
// sent just after the stall began is not carried out, one sent just before it ended is.
TEST_F(LineWaitTest, BeatsHeldInAStallTellHowLongEachWaited) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    beating.Send(TimedBeat(1, 5min));
    EXPECT_EQ(beating.Next(), BeatAnswer(1));
    std::this_thread::sleep_for(kStall);
    // What the client sent through the stall, at its moments: a step just after the first beat, a beat a
    // second later and so on, and a step just after the last.
    const auto stall = std::chrono::duration_cast<std::chrono::milliseconds>(kStall);
    beating.Send(Key("SetPTZ_UP"));
    int32_t beat = 2;
    for (auto at = kLineBeat; at < stall; at += kLineBeat)
        beating.Send(TimedBeat(beat++, 5min - stall + at));
    beating.Send(Key("SetPTZ_DOWN"));
    EXPECT_TRUE(WaitFor([&] { return Heard() == std::vector{Down}; }));
    EXPECT_EQ(recorder.LogCount("Server", "Command: SetPTZ_UP was not carried out"), 1);
}

// A line that carries its beats steadily, however slowly, stalls nothing: the client's own wait for the
// answer tells what the line takes.
TEST_F(LineWaitTest, ASteadyLineCarriesEveryClick) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    const auto start = Clock::now();
    for (int32_t beat = 1; Clock::now() - start < kStall; ++beat) {
        beating.Send(Beat(beat));
        std::this_thread::sleep_for(kLineBeat);
    }
    beating.Send(Key("SetPTZ_UP"));
    EXPECT_TRUE(WaitFor([&] { return Heard() == std::vector{Up}; }));
}

// Through a line that stalls both ways, as a router or a lost segment holds it: a step made as the stall
// begins goes, and is given up after its answer time; one made once the line has been silent for longer
// than a click may wait is not sent. The user is told of each, and neither reaches the camera when the
// line comes back; a step made then goes as ever.
TEST_F(LineWaitTest, AStepIntoAStalledLineNeverReachesTheCameraLate) {
    using VORN_NET::KeyClient;
    using VORN_NET::PtzRefusal;
    FaultyLine line(recorder.port);
    RecorderClient client;
    recorder.Connect(client, "guard", line.Port());
    std::vector<std::optional<PtzRefusal>> told;
    QObject::connect(&client.keys, &KeyClient::PtzRefused, [&](int, PtzRefusal why) { told.push_back(why); });
    QObject::connect(&client.keys, &KeyClient::PtzUnconfirmed, [&] { told.push_back(std::nullopt); });
    // The recorder answers the beats of the camera's connection.
    ASSERT_TRUE(WaitFor([&] { return client.control.IsLineSilent(kCamera, 0ms); }));
    const auto step = [&] {
        auto taken = std::make_shared<std::optional<bool>>();
        client.keys.PTZControl(kCamera, Up, {}, [taken](bool isTaken) { *taken = isTaken; });
        return taken;
    };

    line.Freeze();
    const auto frozen = Clock::now();
    std::this_thread::sleep_for(300ms);
    const auto early = step();
    std::this_thread::sleep_until(frozen + CClientControl::kAnswerTime + kLineBeat + 500ms);
    const auto late = step();
    EXPECT_TRUE(WaitFor([&] { return late->has_value(); }, 1s));
    EXPECT_EQ(*late, false);
    EXPECT_TRUE(WaitFor([&] { return early->has_value(); }, 2s));
    EXPECT_EQ(*early, false);
    EXPECT_TRUE(WaitFor([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::optional<PtzRefusal>>{std::nullopt, PtzRefusal::Unanswered}));

    // Long enough for the recorder to tell that the first step waited through the stall.
    std::this_thread::sleep_until(frozen + 7500ms);
    line.Thaw();
    EXPECT_TRUE(WaitFor(
        [&] { return recorder.LogCount("Server", "Command: SetPTZ_UP was not carried out") == 1; }, 5s));
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsLineSilent(kCamera, kLineBeat); }));
    // The recorder has said that the first step's answer is not to come, so that a step waits for it no
    // more; before, one made within its late answer's time was refused.
    const auto thawed = Clock::now();
    const auto again = step();
    EXPECT_TRUE(WaitFor([&] { return again->has_value(); }));
    EXPECT_EQ(*again, true);
    EXPECT_LT(Clock::now() - thawed, 1s);
    EXPECT_EQ(Heard(), std::vector{Up});
}

// A line that stays silent is taken for broken long before the sockets would tell: the client ends the
// connection and opens another, so that it shows no "Receving data now" while nothing comes, and is back
// once the line is.
TEST_F(LineWaitTest, ALineThatStaysSilentIsOpenedAnew) {
    FaultyLine line(recorder.port);
    RecorderClient client;
    recorder.Connect(client, "guard", line.Port());
    ASSERT_TRUE(WaitFor([&] { return client.control.IsLineSilent(kControlLink, 0ms); }));
    line.Freeze();
    const auto frozen = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return client.control.State() != ClientState::Connected; },
                        CClientControl::kDeadLineSilence + 3 * kLineBeat));
    // The silence began with the last thing that came before the freeze, up to a beat before it.
    EXPECT_GE(Clock::now() - frozen, CClientControl::kDeadLineSilence - kLineBeat);
    EXPECT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    line.Thaw();
    EXPECT_TRUE(WaitFor(
        [&] { return client.control.IsConnected() && client.control.IsChannelConnected(kCamera); }, 20s));
}

// The clocks' difference that places a connection's requests follows a client whose clock stood still, as
// a suspended machine's does, once its beats have shown the new difference steadily; a line that held
// beats and lets them out together shows none, as each waited less than the one before.
TEST(ClocksApartTest, FollowsAClockThatStoodStillButNotALineThatHeldItsBeats) {
    struct Row {
        const char* what;
        std::vector<int> apart;  // of the beats, oldest first, in milliseconds
        int placed;
    };
    const Row rows[] = {
        {"steady", {100, 100, 100}, 100},
        {"drifting by 500 ppm", {100, 100, 101, 101, 102, 102, 103}, 100},
        {"jittering", {100, 400, 120, 380, 100}, 100},
        {"stood still", {100, 100, 8100, 8100, 8101}, 8100},
        {"stood still, not shown steadily yet", {100, 100, 8100, 8101}, 100},
        {"stood still twice", {100, 8100, 8100, 8100, 16100, 16100, 16100}, 16100},
        {"a held line letting its beats out", {100, 4600, 3600, 2600, 1600, 600}, 100},
        {"after a held line", {100, 4600, 3600, 2600, 1600, 600, 110, 105, 100}, 100},
    };
    for (const Row& row : rows) {
        std::deque<VORN_NET::TimedBeat> beats;
        auto came = Clock::now();
        for (const int apart : row.apart) {
            beats.push_back({came, std::chrono::milliseconds(apart)});
            came += kLineBeat;
        }
        EXPECT_EQ(ClocksApart(beats), std::chrono::milliseconds(row.placed)) << row.what;
    }
}

// A client whose clock stood still keeps it behind from then on: once its beats have shown that, its
// clicks are carried out, while a step that a held line let out late is still not.
TEST_F(LineWaitTest, ClicksOfAClientWhoseClockStoodStillAreCarriedOut) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    int32_t beat = 1;
    for (; beat <= 2; ++beat) {
        beating.Send(TimedBeat(beat));
        EXPECT_EQ(beating.Next(), BeatAnswer(beat));
    }
    for (const std::chrono::milliseconds behind : {-8000ms, -8500ms}) {
        for (const int end = beat + 3; beat < end; ++beat) {
            beating.Send(TimedBeat(beat, behind));
            EXPECT_EQ(beating.Next(), BeatAnswer(beat));
        }
        beating.Send(Key("SetPTZ_UP"));
        EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), "AckSetPTZ_UP");
    }
    EXPECT_TRUE(WaitFor([&] { return Heard() == (std::vector{Up, Up}); }));

    std::this_thread::sleep_for(kStall);
    beating.Send(Key("SetPTZ_DOWN"));
    EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), kNotCarriedOutNotice);
    EXPECT_EQ(recorder.LogCount("Server", "was not carried out"), 1);
}

// A client that tells with each beat when it took the latest answer shows the recorder that its clock stood
// still with its first beat after an answer taken since, as that answer left the recorder before: its
// clicks are carried out from then on. A line that held the beats shows no such thing, however it lets
// them out: beats let out as late as they were held and spaced as they were sent move nothing, and the
// step behind them is not carried out.
TEST_F(LineWaitTest, AClockThatStoodStillShowsInTheAnswersItTookButAHeldLineDoesNot) {
    RawClient beating(recorder.LoginOf("guard", kCamera));
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(kCamera).IsConnected(); }));
    const auto clientNow = [](std::chrono::milliseconds ahead) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()) + ahead;
    };
    int32_t beat = 1;
    int32_t answered = 0;
    std::chrono::milliseconds takenAt{};
    // A beat and its answer, taken at once, with the client's clock `ahead` of this one. The beat goes
    // just as a millisecond begins, so that on a quick line its answer is taken within the same
    // millisecond by the client's clock, as a near client takes it.
    const auto exchange = [&](std::chrono::milliseconds ahead, bool takes = true) {
        for (const auto begun = clientNow(0ms); clientNow(0ms) == begun;) {
        }
        beating.Send(answered == 0 ? TimedBeat(beat, ahead) : StampedBeat(beat, ahead, answered, takenAt));
        EXPECT_EQ(beating.Next(), BeatAnswer(beat));
        if (takes) {
            answered = beat;
            takenAt = clientNow(ahead);
        }
        ++beat;
    };
    const auto step = [&](std::string_view name) {
        beating.Send(Key(name));
        return std::string(ReadCommandName(AsBytes(beating.Next())));
    };
    exchange(0ms);
    exchange(0ms);
    // The clock stands still for 8 s: the first beat after tells of an answer taken before, so the step
    // behind it waits for the next beat, which tells of one taken since, and goes behind that beat's
    // answer.
    exchange(-8000ms);
    beating.Send(Key("SetPTZ_UP"));
    // A request of no channel, that may come late, does not wait behind it.
    beating.Send(EncodeCommand(CommandKind::Get, RowOf(Command::GetMaxChannels).name));
    EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), RowOf(Command::GetMaxChannels).reply);
    exchange(-8000ms);
    EXPECT_EQ(ReadCommandName(AsBytes(beating.Next())), "AckSetPTZ_UP");
    EXPECT_EQ(step("SetPTZ_DOWN"), "AckSetPTZ_DOWN");
    EXPECT_TRUE(WaitFor([&] { return Heard() == (std::vector{Up, Down}); }));

    // From now on the line lags 5 s, both ways: each beat comes 5 s after it went, spaced as sent, and no
    // answer is taken in time to tell.
    for (int held = 0; held < 4; ++held) {
        std::this_thread::sleep_for(kLineBeat);
        exchange(-8000ms - 5000ms, false);
    }
    EXPECT_EQ(step("SetPTZ_LEFT"), kNotCarriedOutNotice);
    EXPECT_EQ(Heard(), (std::vector{Up, Down}));
}

// A step into a stalled line that the recorder did not carry out, as it came out of the stall too late, is
// told once as not carried out, not as one that the camera may have carried out; a DVR key too.
TEST_F(LineWaitTest, AStepThatCameTooLateIsToldOnceAsNotCarriedOut) {
    using VORN_NET::KeyClient;
    using VORN_NET::PtzRefusal;
    FaultyLine line(recorder.port);
    RecorderClient client(8s);
    recorder.Connect(client, "guard", line.Port());
    std::vector<std::optional<PtzRefusal>> told;
    QObject::connect(&client.keys, &KeyClient::PtzRefused, [&](int, PtzRefusal why) { told.push_back(why); });
    QObject::connect(&client.keys, &KeyClient::PtzUnconfirmed, [&] { told.push_back(std::nullopt); });
    ASSERT_TRUE(WaitFor([&] { return client.control.IsLineSilent(kCamera, 0ms); }));
    // A step, and a go-to.
    for (const auto& [operation, argument, name] : {std::tuple(Up, PtzArgument(), "SetPTZ_UP"),
                                                    std::tuple(GoToPreset, PtzArgument(3), "SetPTZ_POINT")}) {
        told.clear();
        ASSERT_TRUE(WaitFor([&] { return !client.control.IsLineSilent(kCamera, kLineBeat); }));
        line.Freeze();
        std::optional<bool> taken;
        client.keys.PTZControl(kCamera, operation, argument, [&](bool isTaken) { taken = isTaken; });
        ASSERT_TRUE(WaitFor([&] { return line.Frozen(name) == 1; }));
        std::this_thread::sleep_for(kSurelyTooLate);
        line.Thaw();
        ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
        EXPECT_FALSE(*taken);
        (void)WaitFor([] { return false; }, 500ms);
        EXPECT_EQ(told, (std::vector<std::optional<PtzRefusal>>{PtzRefusal::NotCarriedOut}));
    }
    EXPECT_EQ(Heard(), std::vector<PtzOperation>());

    // A DVR key, which goes unawaited, is told so too.
    std::vector<PtzRefusal> keys;
    QObject::connect(&client.keys, &KeyClient::DvrKeyRefused,
                     [&](int, PtzRefusal why) { keys.push_back(why); });
    ASSERT_TRUE(WaitFor([&] { return !client.control.IsLineSilent(kCamera, kLineBeat); }));
    line.Freeze();
    client.keys.SendDVRKey(kCamera, DvrKey::Quad);
    ASSERT_TRUE(WaitFor([&] { return line.Frozen("SetDVR_QUAD") == 1; }));
    std::this_thread::sleep_for(kSurelyTooLate);
    line.Thaw();
    EXPECT_TRUE(WaitFor([&] { return !keys.empty(); }, 10s));
    (void)WaitFor([] { return false; }, 500ms);
    EXPECT_EQ(keys, std::vector{PtzRefusal::NotCarriedOut});
    EXPECT_TRUE(recorder.Simulated(kCamera)->Received<optolink::DvrCommand>().empty());
}

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

using VORN_NET::LineWait;
using Verdict = LineWait::Verdict;

// A client and its line, played by the recorder's clock alone, so that every moment is exact: the client
// beats every second by its own clock, and with each click sends a beat that it follows at once on taking
// its answer, as teleview does; the recorder answers each beat as it comes.
class PlayedLine {
public:
    using Clock = LineWait::Clock;

    LineWait wait;
    // How long what the client sends takes to come, and what the recorder answers to be taken.
    Clock::duration there = 20ms, back = 20ms;
    // How far the client's clock runs behind the recorder's, and how much faster it goes by, in ppm.
    Clock::duration behind = 5h + 123456us;
    double drift = 0;
    // What the client sends from `from` on, until `until`, comes only then; where the answers are held,
    // they too. A held line lets out all it held together, in order.
    Clock::time_point heldFrom = Clock::time_point::max(), heldUntil = Clock::time_point::max();
    bool holdsAnswers = false;

    struct Click {
        Clock::time_point made;
        std::optional<Clock::time_point> wentAt;  // if carried out
        bool told = false;                        // carried out or refused
    };
    std::vector<Click> clicks;

    explicit PlayedLine(Clock::time_point start = Clock::time_point{} + 1000h) : now_(start), start_(start) {
        Every(now_);
    }

    Clock::time_point Now() const { return now_; }
    // The client's clock stands still for `span` from now, as through a suspend, and keeps behind after.
    void Suspend(Clock::duration span) {
        suspendedFrom_ = now_;
        suspendedUntil_ = now_ + span;
        behind += span;
    }
    void ClickAt(Clock::time_point at) {
        At(at, [this] {
            const size_t click = clicks.size();
            clicks.push_back({now_});
            Send([this, click] {
                pending_.emplace_back(click, wait.Came(now_));
                JudgePending();
            });
            SendBeat(true);
        });
    }
    void RunUntil(Clock::time_point until) {
        while (!events_.empty() && events_.begin()->first <= until) {
            auto event = events_.extract(events_.begin());
            now_ = event.key();
            event.mapped()();
        }
        now_ = until;
    }

private:
    void At(Clock::time_point at, std::function<void()> event) { events_.emplace(at, std::move(event)); }
    std::chrono::milliseconds ClientClock() const {
        const auto ran = double(std::chrono::duration_cast<std::chrono::nanoseconds>(now_ - start_).count());
        const auto client = now_ - behind + std::chrono::nanoseconds(int64_t(ran * drift / 1e6));
        return std::chrono::floor<std::chrono::milliseconds>(client.time_since_epoch());
    }
    Clock::time_point Through(Clock::duration transit, bool held) const {
        const auto comes = now_ + transit;
        return held && now_ >= heldFrom && now_ < heldUntil ? std::max(comes, heldUntil) : comes;
    }
    // In order, as on one connection.
    void Send(std::function<void()> arrival) {
        lastThere_ = std::max(lastThere_, Through(there, true));
        At(lastThere_, std::move(arrival));
    }
    void SendBeat(bool followed) {
        const int32_t number = ++number_;
        Send([this, number, followed, sent = ClientClock(), taken = taken_] {
            wait.BeatCame(now_, sent, taken);
            for (auto& [click, request] : pending_) {
                if (!request.after)
                    request.after = wait.Last();
            }
            // The answer goes just after.
            now_ += 1us;
            wait.Answered(number, now_);
            JudgePending();
            lastBack_ = std::max(lastBack_, Through(back, holdsAnswers));
            At(lastBack_, [this, number, followed] {
                if (now_ < suspendedUntil_)
                    return At(suspendedUntil_, [this, number, followed] { Take(number, followed); });
                Take(number, followed);
            });
        });
    }
    void Take(int32_t number, bool followed) {
        if (!taken_ || taken_->number < number)
            taken_ = LineWait::Taken{number, ClientClock()};
        if (followed)
            SendBeat(false);
    }
    // The client's beat, every second by its clock: one due while it is suspended goes that much later.
    void Every(Clock::time_point due) {
        At(due, [this] {
            if (now_ < suspendedUntil_)
                return Every(now_ + (suspendedUntil_ - suspendedFrom_));
            SendBeat(false);
            Every(now_ + kLineBeat);
        });
    }
    void JudgePending() {
        while (!pending_.empty()) {
            auto& [click, request] = pending_.front();
            const LineWait::Judged judged = wait.Judge(request, now_);
            if (judged.verdict == Verdict::Waits) {
                At(request.came + kMostLineWait + 10ms, [this] { JudgePending(); });
                return;
            }
            clicks[click].told = true;
            if (judged.verdict == Verdict::Goes)
                clicks[click].wentAt = now_;
            pending_.pop_front();
        }
    }

    Clock::time_point now_, start_;
    Clock::time_point suspendedFrom_{}, suspendedUntil_{};
    Clock::time_point lastThere_{}, lastBack_{};
    std::multimap<Clock::time_point, std::function<void()>> events_;
    int32_t number_ = 0;
    std::optional<LineWait::Taken> taken_;
    std::deque<std::pair<size_t, LineWait::Request>> pending_;
};

// A client whose clock stood still for 8 s, as through a suspend, has each click after carried out within
// a second, wherever its beat falls and however soon after the resume the click comes: the click's beat is
// followed as soon as its answer is taken, which shows the clock behind. Before, the clicks until the
// second beat after the resume were refused.
TEST(LineWaitRule, EveryClickAfterAClockStoodStillGoesWithinASecond) {
    struct Row {
        Clock::duration beatPhase, there, back;
        // How long the connection had been open before the clock stood still.
        Clock::duration open = 70s;
    };
    const Row rows[] = {
        {0ms, 20ms, 20ms},
        {500ms, 20ms, 20ms},
        {950ms, 20ms, 20ms},
        {300ms, 1ms, 100ms},
        {700ms, 400ms, 100us},
        // Right after its first beat, before the client could tell any answer taken.
        {0ms, 20ms, 20ms, 100ms},
    };
    for (const Row& row : rows) {
        PlayedLine line(Clock::time_point{} + 1000h + row.beatPhase);
        line.there = row.there;
        line.back = row.back;
        line.RunUntil(line.Now() + row.open);
        line.Suspend(8s);
        line.RunUntil(line.Now() + 8s);
        const auto resumed = line.Now();
        for (const auto after : {1ms, 100ms, 400ms, 900ms, 1300ms, 2100ms, 7000ms, 30000ms})
            line.ClickAt(resumed + after);
        line.RunUntil(resumed + 40s);
        for (const auto& click : line.clicks) {
            const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(click.made - resumed);
            ASSERT_TRUE(click.wentAt) << after << " after the resume, beat at " << row.beatPhase;
            EXPECT_LT(*click.wentAt - click.made, 1s) << after;
        }
    }
}

// A line that held what the client sent lets out late clicks that no later beat makes seem early, however
// it lets them out and whether it held the answers too; so too on a line whose client's clock had stood
// still just before. The clicks before and after go.
TEST(LineWaitRule, AHeldLinesLateClicksAreStillRefused) {
    struct Row {
        const char* what;
        Clock::duration held;
        bool holdsAnswers;
        Clock::duration stoodStill;
        bool goes;
    };
    const Row rows[] = {
        {"held 12 s", 12s, false, 0s, false},
        {"held 12 s both ways", 12s, true, 0s, false},
        {"held 5 s both ways", 5s, true, 0s, false},
        {"held 2 s", 2s, false, 0s, true},
        {"held 12 s after the clock stood still", 12s, true, 8s, false},
        {"held 5 s after the clock stood still", 5s, false, 8s, false},
    };
    for (const Row& row : rows) {
        PlayedLine line;
        line.RunUntil(line.Now() + 70s);
        line.ClickAt(line.Now() + 300ms);
        line.RunUntil(line.Now() + 1s);
        if (row.stoodStill > 0s) {
            line.RunUntil(line.Now() + 2s);
            line.Suspend(row.stoodStill);
            line.RunUntil(line.Now() + row.stoodStill + 10ms);
        }
        line.heldFrom = line.Now() + 10ms;
        line.heldUntil = line.heldFrom + row.held;
        line.holdsAnswers = row.holdsAnswers;
        line.ClickAt(line.heldFrom + 100ms);
        line.ClickAt(line.heldUntil + 2s);
        line.RunUntil(line.heldUntil + 10s);
        ASSERT_EQ(line.clicks.size(), 3u);
        EXPECT_TRUE(line.clicks[0].wentAt) << row.what;
        EXPECT_TRUE(line.clicks[1].told) << row.what;
        EXPECT_EQ(line.clicks[1].wentAt.has_value(), row.goes) << row.what;
        EXPECT_TRUE(line.clicks[2].wentAt) << row.what;
    }
}

// The client tells when it took an answer cut down to the millisecond. A near client that sends its beats
// just as a millisecond begins and takes the answers late in one puts their moments up to a millisecond
// too early: taken as they stand, they would drop every sound beat, and a beat that a held line then let
// out would place the click behind it by itself alone, as though it had not waited.
TEST(LineWaitRule, AnswersTakenCutDownToTheMillisecondDropNoSoundBeat) {
    PlayedLine line(Clock::time_point{} + 1000h + 123ms);
    line.behind = 5h;
    line.there = 50us;
    line.back = 800us;
    line.RunUntil(line.Now() + 70s);
    line.heldFrom = line.Now() + 10ms;
    line.heldUntil = line.heldFrom + 8s;
    line.ClickAt(line.heldFrom + 100ms);
    line.RunUntil(line.heldUntil + 5s);
    ASSERT_EQ(line.clicks.size(), 1u);
    EXPECT_TRUE(line.clicks[0].told);
    EXPECT_FALSE(line.clicks[0].wentAt);
}

// Clocks that part by 500 ppm either way, for a day, have no click refused on a sound line.
TEST(LineWaitRule, ClocksThatDriftApartForADayRefuseNoClick) {
    for (const double drift : {500.0, -500.0}) {
        PlayedLine line;
        line.drift = drift;
        const auto start = line.Now();
        for (auto at = start + 30s; at < start + 24h; at += 10min)
            line.ClickAt(at);
        line.RunUntil(start + 24h + 10s);
        EXPECT_EQ(std::ranges::count_if(line.clicks, [](const auto& click) { return !click.wentAt; }), 0)
            << drift;
    }
}

// A line whose answers take longer than many beats shows a clock that stood still for longer than they
// take once an answer taken since the resume is told: the clicks from then on go, not only once the beats
// from before have aged. Before, the recorder no longer knew when it had sent that answer.
TEST(LineWaitRule, ALongWayBackShowsAClockStoodStillOnceItsAnswersAreTaken) {
    PlayedLine line;
    line.back = 10s;
    line.RunUntil(line.Now() + 70s);
    line.Suspend(30s);
    line.RunUntil(line.Now() + 30s);
    const auto resumed = line.Now();
    for (const auto after : {13s, 20s, 25s})
        line.ClickAt(resumed + after);
    line.RunUntil(resumed + 40s);
    for (const auto& click : line.clicks)
        EXPECT_TRUE(click.wentAt) << std::chrono::duration_cast<std::chrono::seconds>(click.made - resumed);
}

}  // namespace
}  // namespace kelvo::test
