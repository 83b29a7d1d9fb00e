#include <sys/socket.h>

#include "core/commands/CameraKeys.h"
#include "core/commands/SystemBlocks.h"
#include "core/commands/UserTableBlock.h"
#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

// The client against a peer that says only what the test makes it say.
class ClientControlTest : public testing::Test {
protected:
    void Connect(int32_t channelCount, std::chrono::milliseconds answerTime = 60s) {
        LogIn(answerTime);
        Say("AckGetMaxChannels", channelCount);
        ASSERT_TRUE(WaitFor([&] { return client->control.IsConnected(); }));
    }
    // Returns when the client has asked for the channel count. A listener of its own leaves the
    // connections of an earlier client behind.
    void LogIn(std::chrono::milliseconds answerTime) {
        client.reset();
        channelPeer.reset();
        heardTags.clear();
        listener.emplace();
        client.emplace(answerTime);
        ASSERT_TRUE(
            client->control.Connect({.recorder = {kLoopbackAddress, listener->Port()}, .user = "ann"}));
        peer.emplace(listener->Accept());
        Hear();
        ASSERT_TRUE(peer->Send(LoginSuccessPacket().Wire()));
        ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
    }

    // Returns when channel 0's connection has logged in: there, `channelPeer` is the recorder.
    void ConnectChannel() {
        channelPeer.emplace(OffThread([&] { return listener->Accept(); }));
        Hear(&*channelPeer);
        ASSERT_TRUE(channelPeer->Send(LoginSuccessPacket().Wire()));
        ASSERT_TRUE(WaitFor([&] { return client->control.IsChannelConnected(0); }));
    }

    // The beats that keep the line's time are passed over: this peer answers none.
    QByteArray Hear(const RawSocket* on = nullptr) const {
        const RawSocket& socket = on ? *on : *peer;
        for (;;) {
            const QByteArray prefix = socket.Read(SPacket::kPrefixSize);
            const auto size = AnnouncedPacketSize(AsBytes(prefix)).value_or(SPacket::kPrefixSize);
            QByteArray payload =
                ToByteArray(SPacket(prefix + socket.Read(qsizetype(size) - prefix.size())).Payload());
            if (payload.isEmpty() || ReadCommandName(AsBytes(payload)) != RowOf(Command::GetLineBeat).name)
                return payload;
        }
    }
    void HearUpTo(const Request& request) const {
        for (QByteArray heard = Hear(); !heard.isEmpty() && heard != request.Payload();)
            heard = Hear();
    }
    void Say(std::string_view name, const auto&... values) const {
        EXPECT_TRUE(peer->Send(TransportPacket(EncodeCommand(CommandKind::Answer, name, values...)).Wire()));
    }

    // Returns when the request has reached the peer.
    std::future<std::optional<QString>> StartWait(const Request& request = Command::GetServerCurrentUser) {
        auto answer = std::async(std::launch::async,
                                 [this, request] { return client->control.Wait<QString>(request); });
        HearUpTo(request);
        return answer;
    }

    // Answers each such request as the recorder does, until the client goes.
    std::future<void> AnswerEveryRequest(const Request& request, const QString& answer) {
        return std::async(std::launch::async, [this, request, answer] {
            for (QByteArray heard = Hear(); !heard.isEmpty(); heard = Hear()) {
                if (heard == request.Payload())
                    Say(request.Row().reply, answer);
            }
        });
    }

    using Delays = std::map<QString, std::optional<std::chrono::milliseconds>>;

    // Answers each request of `commands` with its own tag, the text behind its name (and its channel,
    // which the answer begins with): as long after it has come as `delays` gives for the tag, or for the
    // name of a request without one (never for none), and after the answers to the requests of its name
    // before it. Until the client goes.
    std::future<void> AnswerByTag(std::vector<Command> commands, Delays delays, RawSocket* on = nullptr) {
        RawSocket& socket = on ? *on : *peer;
        return std::async(std::launch::async, [this, commands, delays, &socket] {
            using Clock = std::chrono::steady_clock;
            std::mutex mutex;
            std::condition_variable changed;
            std::multimap<Clock::time_point, QByteArray> due;
            bool isOver = false;
            std::thread sayer([&] {
                std::unique_lock lock(mutex);
                for (;;) {
                    changed.wait(lock, [&] { return isOver || !due.empty(); });
                    if (due.empty())
                        return;
                    const auto first = due.begin();
                    if (first->first > Clock::now()) {
                        changed.wait_until(lock, first->first);
                        continue;
                    }
                    const QByteArray answer = first->second;
                    due.erase(first);
                    lock.unlock();
                    socket.Send(answer);
                    lock.lock();
                }
            });
            std::map<Command, Clock::time_point> last;
            for (QByteArray heard = Hear(&socket); !heard.isEmpty(); heard = Hear(&socket)) {
                const auto command = std::ranges::find(commands, ReadCommandName(AsBytes(heard)),
                                                       [](Command one) { return RowOf(one).name; });
                if (command == commands.end())
                    continue;
                const bool namesChannel = RowOf(*command).NamesChannel();
                int32_t channel = 0;
                QString tag;
                if (namesChannel ? !DecodeCommand(AsBytes(heard), channel, tag) &&
                                       !DecodeCommand(AsBytes(heard), channel)
                                 : !DecodeCommand(AsBytes(heard), tag))
                    continue;
                {
                    const std::lock_guard lock(heardMutex);
                    heardTags.push_back({*command, tag, Clock::now()});
                }
                const std::string_view name = RowOf(*command).name;
                const auto delay = delays.find(
                    tag.isEmpty() ? QString::fromLatin1(name.data(), qsizetype(name.size())) : tag);
                if (delay == delays.end() || !delay->second)
                    continue;
                const QByteArray answer =
                    namesChannel ? EncodeCommand(CommandKind::Answer, RowOf(*command).reply, channel)
                                 : EncodeCommand(CommandKind::Answer, RowOf(*command).reply, tag);
                const std::lock_guard lock(mutex);
                last[*command] = std::max(last[*command], Clock::now() + *delay->second);
                due.emplace(last[*command], TransportPacket(answer).Wire());
                changed.notify_one();
            }
            {
                const std::lock_guard lock(mutex);
                isOver = true;
                changed.notify_one();
            }
            sayer.join();
        });
    }

    // When AnswerByTag heard each request of that tag.
    std::vector<std::chrono::steady_clock::time_point> HeardAt(Command command, const QString& tag) {
        const std::lock_guard lock(heardMutex);
        std::vector<std::chrono::steady_clock::time_point> moments;
        for (const Heard& heard : heardTags) {
            if (heard.command == command && heard.tag == tag)
                moments.push_back(heard.at);
        }
        return moments;
    }
    bool WasHeard(Command command, const QString& tag) { return !HeardAt(command, tag).empty(); }

    std::optional<RawListener> listener;
    std::optional<RawSocket> peer;
    std::optional<RawSocket> channelPeer;
    std::optional<RecorderClient> client;
    struct Heard {
        Command command;
        QString tag;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex heardMutex;
    std::vector<Heard> heardTags;
};

// A request of a name goes once the one before it has its answer, so whichever wait came first, each
// gets its own answer.
TEST_F(ClientControlTest, EachWaitGetsItsOwnAnswerOrEndsWithTheConnection) {
    Connect(4);
    const auto start = [this](const QString& tag) {
        return std::async(std::launch::async, [this, tag] {
            return client->control.Wait<QString>({Command::GetServerCurrentUser, tag});
        });
    };
    auto first = start("one");
    auto second = start("two");
    auto cutShort = start("cut");
    OffThread([&] {
        for (int answered = 0; answered < 3;) {
            const QByteArray heard = Hear();
            QString tag;
            if (heard.isEmpty())
                return;
            if (ReadCommandName(AsBytes(heard)) != "GetServerCurrentUser" ||
                !DecodeCommand(AsBytes(heard), tag))
                continue;
            tag == "cut" ? Say("AckServerCurrentUser", int32_t(9)) : Say("AckServerCurrentUser", tag);
            ++answered;
        }
    });
    EXPECT_EQ(first.get(), "one");
    EXPECT_EQ(second.get(), "two");
    EXPECT_EQ(cutShort.get(), std::nullopt);

    auto unanswered = StartWait({Command::GetServerCurrentUser, QString("none")});
    peer->Close();
    ASSERT_EQ(unanswered.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(unanswered.get(), std::nullopt);
}

// A read, which may be sent twice, and a request that must not be.
const Request kAnsweredRequests[] = {Command::GetServerCurrentUser,
                                     {Command::GetMapImage, QString("plan.jpg")}};

TEST_F(ClientControlTest, AnUnansweredRequestEndsAndItsLateAnswerGoesToNoOther) {
    for (const Request& request : kAnsweredRequests) {
        SCOPED_TRACE(request.Row().name);
        Connect(4, 2s);
        bool isWaiting = false;
        QObject::connect(&client->control, &CClientControl::WaitingChanged,
                         [&](bool now) { isWaiting = now; });
        std::optional<std::optional<QString>> answer;
        client->control.Ask<QString>(request, [&](auto name) { answer = name; });
        HearUpTo(request);
        EXPECT_TRUE(WaitFor([&] { return isWaiting; }));
        ASSERT_TRUE(WaitFor([&] { return answer && !isWaiting; }));
        EXPECT_EQ(*answer, std::nullopt);

        // Asked again at once: a read goes at once, the other once the late answer has come.
        auto next = std::async(std::launch::async,
                               [this, request] { return client->control.Wait<QString>(request); });
        Say(request.Row().reply, QString("late"));
        OffThread([&] { HearUpTo(request); });
        Say(request.Row().reply, QString("mine"));
        EXPECT_EQ(next.get(), "mine");
        EXPECT_EQ(StartWait(request).get(), std::nullopt);
    }
}

// The box, put away by hand while an answer is awaited (as the login's refresh of the cameras is here),
// comes back with the next request that shows it.
TEST_F(ClientControlTest, EachRequestThatShowsTheWaitShowsItThoughAnotherStillWaits) {
    Connect(4);
    std::vector<bool> told;
    QObject::connect(&client->control, &CClientControl::WaitingChanged,
                     [&](bool waiting) { told.push_back(waiting); });
    const auto shown = [&] { return std::ranges::count(told, true); };
    for (const Request& request : kAnsweredRequests) {
        const auto before = shown();
        client->control.Ask<QString>(request, nullptr);
        HearUpTo(request);
        EXPECT_TRUE(WaitFor([&] { return shown() > before; }, 5s)) << request.Row().name;
    }
    EXPECT_EQ(std::ranges::count(told, false), 0);
}

TEST_F(ClientControlTest, ALostAnswerCostsOnlyItsOwnRequest) {
    for (const Request& request : kAnsweredRequests) {
        SCOPED_TRACE(request.Row().name);
        Connect(4, 1s);
        EXPECT_EQ(StartWait(request).get(), std::nullopt);

        auto answering = AnswerEveryRequest(request, "fresh");
        for (int retry = 0; retry < 3; ++retry)
            EXPECT_EQ(OffThread([&] { return client->control.Wait<QString>(request); }), "fresh") << retry;
        client.reset();
        answering.get();
    }
}

// However late or lost the answers of a slow recorder, each request gets its own answer or none, never
// another's, and the one asked again after a late or a lost answer gets its own.
TEST_F(ClientControlTest, RequestsBehindAClaimGetTheirOwnAnswers) {
    constexpr std::chrono::milliseconds kAnswerTime = 1500ms;
    constexpr auto kLate = kAnswerTime + 300ms;
    constexpr auto kSlow = 800ms;
    struct Timing {
        const char* name;
        std::vector<std::optional<std::chrono::milliseconds>> answers;  // after each request; none: never
        bool isAskedMeanwhile = false;  // all are asked at once, rather than each when the one before ends
        // Those that cannot go within their time, of the others: a read is never refused for waiting.
        std::set<size_t> unsentOthers = {};
    };
    const Timing timings[] = {
        {"late, then slow", {kLate, kSlow}},
        {"late, then at once", {kLate, 0ms}},
        {"lost, then slow", {std::nullopt, kSlow}},
        {"late twice, then slow", {kLate, kLate, kSlow}},
        {"lost while the next waits", {std::nullopt, 0ms}, true, {1}},
        {"late while two wait", {kLate, 0ms, 0ms}, true, {1, 2}},
    };
    // A read, which is sent again for a claim before it, and a request that must not be, side by side.
    const std::vector<Command> commands = {Command::GetServerCurrentUser, Command::GetMapImage};
    for (const Timing& timing : timings) {
        SCOPED_TRACE(timing.name);
        Connect(4, kAnswerTime);
        const size_t count = timing.answers.size();
        Delays delays;
        for (size_t index = 0; index < count; ++index)
            delays[QString::number(index)] = timing.answers[index];
        auto answering = AnswerByTag(commands, delays);

        std::map<Command, std::vector<std::optional<std::optional<QString>>>> got;
        std::function<void(Command, size_t)> ask = [&](Command command, size_t index) {
            client->control.Ask<QString>({command, QString::number(index)},
                                         [&, command, index](std::optional<QString> answer) {
                                             got[command][index] = answer;
                                             if (!timing.isAskedMeanwhile && index + 1 < count)
                                                 ask(command, index + 1);
                                         });
        };
        for (const Command command : commands) {
            got[command].resize(count);
            for (size_t index = 0; index < (timing.isAskedMeanwhile ? count : 1); ++index)
                ask(command, index);
        }
        ASSERT_TRUE(WaitFor([&] {
            return std::ranges::all_of(got, [](const auto& entry) {
                return std::ranges::all_of(entry.second,
                                           [](const auto& answer) { return answer.has_value(); });
            });
        }));
        for (const Command command : commands) {
            const std::set<size_t> unsent =
                command == Command::GetServerCurrentUser ? std::set<size_t>() : timing.unsentOthers;
            for (size_t index = 0; index < count; ++index) {
                const auto delay = timing.answers[index];
                const bool isSent = !unsent.contains(index);
                const std::optional<QString> own = isSent && delay && *delay < kAnswerTime
                                                       ? std::optional(QString::number(index))
                                                       : std::nullopt;
                EXPECT_EQ(*got[command][index], own) << RowOf(command).name << " " << index;
                EXPECT_EQ(WasHeard(command, QString::number(index)), isSent)
                    << RowOf(command).name << " " << index;
            }
        }
        client.reset();
        answering.get();
    }
}

// On a line whose answers come at once, a click whose answer carries values waits behind one whose
// answer is lost or late briefly: it is told as unanswered once 3/10 of its own time have passed, and no
// later moment carries it out, nor the clicks made behind it. One made while the late answer may still come
// waits for it as briefly: it goes if the answer comes meanwhile, and else ends unsent. A harmless request of
// another name goes meanwhile and leaves the waiting click alone.
TEST_F(ClientControlTest, AClickThatCannotGoWithinItsTimeIsNeverCarriedOut) {
    using Clock = std::chrono::steady_clock;
    // Long enough that a timer which a loaded machine runs late still falls on the side meant.
    constexpr std::chrono::milliseconds kAnswerTime = 1500ms;
    struct Timing {
        const char* name;
        std::optional<std::chrono::milliseconds> firstAnswer;  // none: lost
        bool isClaimedClickSent;                               // the click made during the claim
    };
    for (const Timing& timing :
         {Timing{"lost", std::nullopt, false}, Timing{"late", kAnswerTime * 3 / 2, true}}) {
        SCOPED_TRACE(timing.name);
        Connect(4, kAnswerTime);
        auto answering =
            AnswerByTag({Command::SetEmergencyRecord, Command::SetSystemSet}, {{"0", timing.firstAnswer},
                                                                               {"1", 0ms},
                                                                               {"2", 0ms},
                                                                               {"3", 0ms},
                                                                               {"4", 0ms},
                                                                               {"5", 0ms},
                                                                               {"6", std::nullopt},
                                                                               {"7", 0ms},
                                                                               {"8", 0ms}});
        const auto start = Clock::now();
        std::map<int, std::pair<std::optional<QString>, Clock::duration>> ended;
        // How long each click may wait, which follows the line's answers: a loaded machine slows them.
        std::map<int, Clock::duration> mayWait;
        const auto click = [&](int index, Command command = Command::SetEmergencyRecord) {
            mayWait[index] = client->control.ClickWait();
            const auto asked = Clock::now();
            client->control.Ask<QString>({command, QString::number(index)},
                                         [&, index, asked](std::optional<QString> answer) {
                                             ended[index] = {answer, Clock::now() - asked};
                                         });
        };
        const auto until = [](Clock::time_point moment) {
            ASSERT_TRUE(WaitFor([&] { return Clock::now() >= moment; }));
        };
        click(0);
        for (const int index : {1, 2}) {
            until(start + index * kAnswerTime / 3);
            click(index);
        }
        ASSERT_TRUE(WaitFor([&] { return ended.size() == 3; }));
        // None takes the late answer; each ends near its own time, with room for a timer that a loaded
        // machine runs late.
        for (const int index : {0, 1, 2}) {
            EXPECT_EQ(ended[index].first, std::nullopt) << index;
            EXPECT_LT(ended[index].second, kAnswerTime * 2) << index;
        }
        // Each waits 3/10 of its time at most.
        EXPECT_GE(ended[1].second, kAnswerTime * 3 / 10);
        EXPECT_LT(ended[1].second, std::max<Clock::duration>(kAnswerTime / 2, mayWait[1] + kAnswerTime / 5));

        // During the first answer's claim, less than 3/10 of its time before the late answer.
        until(start + kAnswerTime * 14 / 10);
        click(3);
        ASSERT_TRUE(WaitFor([&] { return ended.contains(3); }));
        EXPECT_EQ(ended[3].first, timing.isClaimedClickSent ? std::optional<QString>("3") : std::nullopt);
        // Its wait follows the line's answers, which a loaded machine slows: so it is bounded here as the
        // clicks before it are.
        EXPECT_LT(ended[3].second, kAnswerTime * 3 / 2);
        EXPECT_EQ(WasHeard(Command::SetEmergencyRecord, "3"), timing.isClaimedClickSent);

        // Well after the claim has ended, nothing more has gone, and a new click goes at once.
        until(start + 3 * kAnswerTime);
        click(4);
        ASSERT_TRUE(WaitFor([&] { return ended.contains(4); }));
        EXPECT_EQ(ended[4].first, "4");
        EXPECT_TRUE(WasHeard(Command::SetEmergencyRecord, "0"));
        EXPECT_FALSE(WasHeard(Command::SetEmergencyRecord, "1"));
        EXPECT_FALSE(WasHeard(Command::SetEmergencyRecord, "2"));

        // A click whose answer is lost holds the next of its name; a save of another name goes at once.
        click(6);
        until(Clock::now() + kAnswerTime / 10);
        click(7);
        until(Clock::now() + kAnswerTime / 10);
        click(8, Command::SetSystemSet);
        ASSERT_TRUE(WaitFor([&] { return ended.contains(7) && ended.contains(8); }));
        EXPECT_EQ(ended[7].first, std::nullopt);
        EXPECT_LT(ended[7].second, std::max<Clock::duration>(kAnswerTime / 2, mayWait[7] + kAnswerTime / 5));
        EXPECT_EQ(ended[8].first, "8");
        until(Clock::now() + 2 * kAnswerTime);
        EXPECT_FALSE(WasHeard(Command::SetEmergencyRecord, "7"));
        client.reset();
        answering.get();
    }
}

// What a late or second send costs decides how a request of channel 0 waits. On a line that loses
// nothing, however slow, clicks go at once, in order, and only a click behind an answer that is really
// overdue for the line waits, briefly, and is then refused. A camera's slow read says nothing of the
// line. A stop and the blocks of a save go at once behind anything, and no request cuts them; a click
// that goes ends the older clicks that still wait. Clicks out side by side are told of their answers
// only once each has one.
TEST_F(ClientControlTest, HowARequestWaitsFollowsWhatALateOrSecondSendCosts) {
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::milliseconds;
    constexpr ms kAnswerTime = 1000ms;
    constexpr ms kSlow = 500ms;     // a slow but sound line's own answer time
    constexpr ms kAtOnce = 250ms;   // heard no later than this after the call
    constexpr ms kOverdue = 300ms;  // after the call before, on a quick line
    constexpr std::optional<ms> kLost;
    constexpr std::optional<ms> kNever;
    struct Click {
        Command command;
        std::optional<ms> answer;
        ms after;                       // the call before
        std::optional<ms> heardWithin;  // of the call
        bool isInDoubt = false;         // its answer may have been another's
    };
    struct Case {
        const char* name;
        std::vector<std::pair<Command, ms>> before;  // answer times, each answered before the next
        std::vector<Click> clicks;
    };
    const std::vector<std::pair<Command, ms>> slowLine = {{Command::SetPTZ_HOME, kSlow},
                                                          {Command::SetPTZ_HOME, kSlow}};
    const std::vector<std::pair<Command, ms>> quickLine = {{Command::SetPTZ_HOME, 0ms}};
    // A camera's read, which the recorder answers once the camera has.
    const std::vector<std::pair<Command, ms>> slowRead = {{Command::SetPTZ_HOME, 0ms},
                                                          {Command::GetCameraSet_General, 900ms}};
    const Case cases[] = {
        {"four steps on a slow line",
         slowLine,
         {{Command::SetPTZ_UP, kSlow, 0ms, kAtOnce},
          {Command::SetPTZ_UP, kSlow, 150ms, kAtOnce},
          {Command::SetPTZ_UP, kSlow, 150ms, kAtOnce},
          {Command::SetPTZ_UP, kSlow, 150ms, kAtOnce}}},
        {"three switches on a slow line",
         slowLine,
         {{Command::SetGPIO, kSlow, 0ms, kAtOnce},
          {Command::SetGPIO, kSlow, 100ms, kAtOnce},
          {Command::SetGPIO, kSlow, 100ms, kAtOnce}}},
        {"a switch beside one whose answer is lost",
         slowLine,
         {{Command::SetGPIO, kLost, 0ms, kAtOnce}, {Command::SetGPIO, kSlow, 150ms, kAtOnce, true}}},
        {"a step behind an overdue answer",
         quickLine,
         {{Command::SetPTZ_UP, kLost, 0ms, kAtOnce}, {Command::SetPTZ_UP, 0ms, kOverdue, kNever}}},
        {"a step behind a late answer",
         quickLine,
         {{Command::SetPTZ_UP, 450ms, 0ms, kAtOnce}, {Command::SetPTZ_UP, 0ms, kOverdue, 300ms}}},
        {"a later click of another name",
         quickLine,
         {{Command::SetPTZ_UP, kLost, 0ms, kAtOnce},
          {Command::SetPTZ_UP, 0ms, kOverdue, kNever},
          {Command::SetPTZ_ZOOMIN, 0ms, 100ms, kAtOnce}}},
        {"a switch behind a lost answer after a slow read",
         slowRead,
         {{Command::SetGPIO, kLost, 0ms, kAtOnce}, {Command::SetGPIO, 0ms, kOverdue, kNever}}},
        {"a switch during a lost answer's claim after a slow read",
         slowRead,
         {{Command::SetGPIO, kLost, 0ms, kAtOnce}, {Command::SetGPIO, 0ms, kAnswerTime + 100ms, kNever}}},
        {"a switch during a late answer's claim after a slow read",
         slowRead,
         {{Command::SetGPIO, kAnswerTime + 200ms, 0ms, kAtOnce},
          {Command::SetGPIO, 0ms, kAnswerTime + 100ms, 300ms}}},
        {"a stop behind a stop on a slow line",
         slowLine,
         {{Command::SetPTZ_STOP, kSlow, 0ms, kAtOnce}, {Command::SetPTZ_STOP, kSlow, 100ms, kAtOnce}}},
        {"a stop behind a claim",
         {},
         {{Command::SetPTZ_STOP, kLost, 0ms, kAtOnce},
          {Command::SetPTZ_STOP, 0ms, kAnswerTime + 200ms, kAtOnce}}},
        {"a stop behind a late answer",
         {},
         {{Command::SetPTZ_STOP, kAnswerTime + 400ms, 0ms, kAtOnce},
          {Command::SetPTZ_STOP, 0ms, kAnswerTime + 200ms, kAtOnce}}},
        {"a save behind the claims of a lost one, then a click",
         {},
         {{Command::SetCameraSet_Schedual, kLost, 0ms, kAtOnce},
          {Command::SetCameraSet_Motion, kLost, 0ms, kAtOnce},
          {Command::SetCameraSet_Schedual, 0ms, kAnswerTime + 200ms, kAtOnce},
          {Command::SetCameraSet_Motion, 0ms, 0ms, kAtOnce},
          {Command::SetCameraSet_PTZ, 0ms, 0ms, kAtOnce},
          {Command::SetGPIO, 0ms, 0ms, kAtOnce}}},
        {"a save while a click waits",
         quickLine,
         {{Command::SetGPIO, kLost, 0ms, kAtOnce},
          {Command::SetGPIO, 0ms, kOverdue, kNever},
          {Command::SetCameraSet_Schedual, 0ms, 0ms, kAtOnce},
          {Command::SetCameraSet_Schedual, 0ms, 0ms, kAtOnce},
          {Command::SetCameraSet_PTZ, 0ms, 0ms, kAtOnce}}},
    };
    std::vector<Command> commands;
    for (const Case& one : cases) {
        for (const auto& [command, took] : one.before)
            commands.push_back(command);
        for (const Click& click : one.clicks)
            commands.push_back(click.command);
    }
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        Connect(1, kAnswerTime);
        ConnectChannel();
        Delays delays;
        for (size_t index = 0; index < one.before.size(); ++index)
            delays["h" + QString::number(index)] = one.before[index].second;
        for (size_t index = 0; index < one.clicks.size(); ++index)
            delays["c" + QString::number(index)] = one.clicks[index].answer;
        auto answering = AnswerByTag(commands, delays, &*channelPeer);

        for (size_t index = 0; index < one.before.size(); ++index) {
            bool isAnswered = false;
            client->control.Ask({0, one.before[index].first, "h" + QString::number(index)},
                                [&](std::optional<Receipt> receipt) { isAnswered = receipt.has_value(); });
            ASSERT_TRUE(WaitFor([&] { return isAnswered; }));
        }
        std::vector<Clock::time_point> asked;
        std::map<size_t, std::pair<std::optional<Receipt>, Clock::time_point>> ended;
        for (size_t index = 0; index < one.clicks.size(); ++index) {
            const Click& click = one.clicks[index];
            const auto due = (asked.empty() ? Clock::now() : asked.back()) + click.after;
            ASSERT_TRUE(WaitFor([&] { return Clock::now() >= due; }));
            asked.push_back(Clock::now());
            client->control.Ask({0, click.command, "c" + QString::number(index)},
                                [&, index](std::optional<Receipt> receipt) {
                                    ended[index] = {receipt, Clock::now()};
                                });
        }
        ASSERT_TRUE(WaitFor([&] { return ended.size() == one.clicks.size(); }));
        // Until no claim stands that could still let a refused one go.
        const auto settled = asked.back() + 2 * kAnswerTime + 200ms;
        ASSERT_TRUE(WaitFor([&] { return Clock::now() >= settled; }));
        for (size_t index = 0; index < one.clicks.size(); ++index) {
            SCOPED_TRACE(index);
            const Click& click = one.clicks[index];
            const auto heard = HeardAt(click.command, "c" + QString::number(index));
            EXPECT_EQ(heard.empty(), !click.heardWithin);
            if (click.heardWithin && !heard.empty()) {
                EXPECT_LE(heard.front() - asked[index], *click.heardWithin);
            }
            const bool isAnswered =
                click.heardWithin && click.answer && *click.answer < kAnswerTime && !click.isInDoubt;
            EXPECT_EQ(ended[index].first.has_value(), isAnswered);
            // A refused click is told soon.
            if (!click.heardWithin) {
                EXPECT_LT(ended[index].second - asked[index], kAnswerTime / 2);
            }
        }
        client.reset();
        answering.get();
    }
}

// A stop goes at once whatever stands before it, and a start that still waits when its key is let go is
// never sent: once the key is up the head is still, however slow the line or late the stop's answer.
TEST_F(ClientControlTest, AMoveNeverOutlivesItsKey) {
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::milliseconds;
    constexpr ms kAnswerTime = 2000ms;
    struct Case {
        const char* name;
        std::optional<ms> startAnswer, stopAnswer;
        ms secondPress;  // after the first; each key is held 300 ms
    };
    const Case cases[] = {
        {"slow line", 1000ms, 1000ms, 400ms},
        {"the stop's answer lost", 0ms, std::nullopt, 1000ms},
        {"the stop's answer late", 0ms, kAnswerTime + 500ms, kAnswerTime + 400ms},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        Connect(1, kAnswerTime);
        ConnectChannel();
        auto answering = AnswerByTag({Command::SetPTZ_UP_START, Command::SetPTZ_STOP},
                                     {{"SetPTZ_UP_START", one.startAnswer}, {"SetPTZ_STOP", one.stopAnswer}},
                                     &*channelPeer);
        int refusals = 0;
        QObject::connect(&client->keys, &KeyClient::PtzRefused, [&] { ++refusals; });
        const auto start = Clock::now();
        std::vector<Clock::time_point> released;
        for (const ms pressed : {0ms, one.secondPress}) {
            ASSERT_TRUE(WaitFor([&] { return Clock::now() >= start + pressed; }));
            client->keys.PTZControl(0, PtzOperation::StartUp);
            ASSERT_TRUE(WaitFor([&] { return Clock::now() >= start + pressed + 300ms; }));
            released.push_back(Clock::now());
            client->keys.PTZControl(0, PtzOperation::Stop);
        }
        ASSERT_TRUE(WaitFor([&] { return Clock::now() >= released.back() + 2 * kAnswerTime + 200ms; }));
        const auto starts = HeardAt(Command::SetPTZ_UP_START, "");
        const auto stops = HeardAt(Command::SetPTZ_STOP, "");
        ASSERT_FALSE(starts.empty());
        ASSERT_GE(stops.size(), 2u);
        EXPECT_GT(stops.back(), starts.back());
        EXPECT_LE(stops.back() - released.back(), 250ms);
        // A start that its stop has ended is no refusal.
        EXPECT_EQ(refusals, 0);
        client.reset();
        answering.get();
    }
}

// The recorder stops a move whose connection ends, and a stop ends no move of another connection: a move's
// stop that found the line down is owed to no one, while that of a scan, which outlives its connection,
// goes once the line is back. A start that waited when it dropped never goes.
TEST_F(ClientControlTest, AMoveNeverOutlivesItsKeyAcrossALostLine) {
    using Clock = std::chrono::steady_clock;
    Connect(1, 2s);
    ConnectChannel();
    const auto hearOnChannel = [&](Command command) {
        const QByteArray wanted = Request(0, command).Payload();
        for (QByteArray heard = Hear(&*channelPeer); heard != wanted;)
            heard = Hear(&*channelPeer);
    };
    int refusals = 0;
    QObject::connect(&client->keys, &KeyClient::PtzRefused, [&] { ++refusals; });
    client->keys.PTZControl(0, PtzOperation::StartUp);
    hearOnChannel(Command::SetPTZ_UP_START);
    client->keys.PTZControl(0, PtzOperation::Stop);
    hearOnChannel(Command::SetPTZ_STOP);
    // Behind the first start's answer, which does not come.
    client->keys.PTZControl(0, PtzOperation::StartUp);
    channelPeer->Abort();
    ASSERT_TRUE(WaitFor([&] { return !client->control.IsChannelConnected(0); }));
    client->keys.PTZControl(0, PtzOperation::Stop);
    client->keys.PTZControl(0, PtzOperation::StopScan);

    ConnectChannel();
    const auto back = Clock::now();
    auto answering = AnswerByTag({Command::SetPTZ_UP_START, Command::SetPTZ_STOP, Command::SetPTZ_STOPSCAN},
                                 {}, &*channelPeer);
    ASSERT_TRUE(WaitFor([&] { return Clock::now() >= back + 2500ms; }));
    const auto stops = HeardAt(Command::SetPTZ_STOPSCAN, "");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_LE(stops.front() - back, 500ms);
    EXPECT_TRUE(HeardAt(Command::SetPTZ_STOP, "").empty());
    EXPECT_TRUE(HeardAt(Command::SetPTZ_UP_START, "").empty());
    EXPECT_EQ(refusals, 0);
    client.reset();
    answering.get();
}

// While its key is held, a move's start goes again, as the recorder ends a move whose start does not come
// again; never once the key is let go, nor its stop on the next connection, where it would end nothing.
TEST_F(ClientControlTest, AHeldStartGoesAgainUntilItsStopAndNeitherGoesOnTheNextConnection) {
    using Clock = std::chrono::steady_clock;
    Connect(1, 2s);
    ConnectChannel();
    auto answering = AnswerByTag({Command::SetPTZ_UP_START, Command::SetPTZ_STOP}, {{"SetPTZ_UP_START", 0ms}},
                                 &*channelPeer);
    client->keys.PTZControl(0, PtzOperation::StartUp);
    const auto pressed = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return Clock::now() >= pressed + 2 * kHeldMoveRepeat + 500ms; }));
    client->keys.PTZControl(0, PtzOperation::Stop);
    const auto released = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return Clock::now() >= released + 2 * kHeldMoveRepeat; }));
    const auto starts = HeardAt(Command::SetPTZ_UP_START, "");
    ASSERT_EQ(starts.size(), 3u);
    for (size_t repeat = 1; repeat < starts.size(); ++repeat) {
        EXPECT_GE(starts[repeat] - starts[repeat - 1], kHeldMoveRepeat - 100ms);
        EXPECT_LE(starts[repeat] - starts[repeat - 1], kHeldMoveRepeat + 500ms);
    }
    EXPECT_EQ(HeardAt(Command::SetPTZ_STOP, "").size(), 1u);

    ::shutdown(channelPeer->Descriptor(), SHUT_RDWR);
    answering.get();
    ASSERT_TRUE(WaitFor([&] { return !client->control.IsChannelConnected(0); }));
    ConnectChannel();
    const auto back = Clock::now();
    auto again = AnswerByTag({Command::SetPTZ_UP_START, Command::SetPTZ_STOP}, {}, &*channelPeer);
    ASSERT_TRUE(WaitFor([&] { return Clock::now() >= back + kHeldMoveRepeat + 500ms; }));
    EXPECT_EQ(HeardAt(Command::SetPTZ_STOP, "").size(), 1u);
    EXPECT_EQ(HeardAt(Command::SetPTZ_UP_START, "").size(), 3u);
    client.reset();
    again.get();
}

// A step that cannot go, as the answer before it is overdue, is told of; one that goes is not. A stop
// between does not hide it, unless it is the stop of what was refused.
TEST_F(ClientControlTest, AStepRefusedBehindALostAnswerIsToldOf) {
    const struct {
        const char* name;
        PtzOperation click;
        Command command;
        std::vector<PtzOperation> between;
        int refusals;
    } cases[] = {
        {"two steps", PtzOperation::Up, Command::SetPTZ_UP, {}, 1},
        {"three steps, refused together", PtzOperation::Up, Command::SetPTZ_UP, {PtzOperation::Up}, 1},
        {"two zooms and a move between",
         PtzOperation::ZoomIn,
         Command::SetPTZ_ZOOMIN,
         {PtzOperation::StartUp, PtzOperation::Stop},
         1},
        {"two moves and a scan stop between",
         PtzOperation::StartUp,
         Command::SetPTZ_UP_START,
         {PtzOperation::StopScan},
         1},
        {"two moves and their stop between",
         PtzOperation::StartUp,
         Command::SetPTZ_UP_START,
         {PtzOperation::Stop},
         0},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        Connect(1, 1s);
        ConnectChannel();
        auto answering = AnswerByTag({one.command}, {}, &*channelPeer);
        std::vector<int> refused;
        QObject::connect(&client->keys, &KeyClient::PtzRefused,
                         [&](int channel) { refused.push_back(channel); });
        int ended = 0;
        client->keys.PTZControl(0, one.click, {}, [&](bool) { ++ended; });
        // Until its answer is overdue on this quick line.
        (void)WaitFor([] { return false; }, 300ms);
        client->keys.PTZControl(0, one.click, {}, [&](bool) { ++ended; });
        for (const PtzOperation operation : one.between)
            client->keys.PTZControl(0, operation);
        ASSERT_TRUE(WaitFor([&] { return ended == 2; }));
        // Time for one refusal too many to be told.
        (void)WaitFor([&] { return refused.size() > size_t(one.refusals); }, 300ms);
        EXPECT_EQ(refused, std::vector<int>(size_t(one.refusals), 0));
        EXPECT_EQ(HeardAt(one.command, "").size(), 1u);
        client.reset();
        answering.get();
    }
}

// A request that is sent without a wait claims its answer, whether that comes or is lost.
TEST_F(ClientControlTest, TheAnswerToARequestSentWithoutAWaitGoesToNoOther) {
    const Request asked(Command::GetServerCurrentUser, QString("asked"));
    for (const std::optional<std::chrono::milliseconds> sentAnswer :
         {std::optional(300ms), std::optional<std::chrono::milliseconds>()}) {
        SCOPED_TRACE(sentAnswer ? "slow" : "lost");
        Connect(4);
        auto answering = AnswerByTag({Command::GetServerCurrentUser}, {{"sent", sentAnswer}, {"asked", 0ms}});
        EXPECT_TRUE(client->control.Send({Command::GetServerCurrentUser, QString("sent")}));
        EXPECT_EQ(OffThread([&] { return client->control.Wait<QString>(asked); }), "asked");
        client.reset();
        answering.get();
    }
}

TEST_F(ClientControlTest, AnUnreadableChannelCountIsAskedForAgainAtThePaceOfAMissingAnswer) {
    constexpr std::chrono::milliseconds kAnswerTime = 1s;
    LogIn(kAnswerTime);
    for (int cut = 0; cut < 2; ++cut) {
        Say("AckGetMaxChannels");
        const auto said = std::chrono::steady_clock::now();
        ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
        EXPECT_GE(std::chrono::steady_clock::now() - said, kAnswerTime * 9 / 10);
    }
    Say("AckGetMaxChannels", int32_t(4));
    EXPECT_TRUE(WaitFor([&] { return client->control.IsConnected(); }));
    EXPECT_EQ(client->control.ChannelCount(), 4);
}

// On a line slower than the answer time, each answer of the count comes after its ask has timed out: it
// is taken all the same, and no ask again takes the client off the line.
TEST_F(ClientControlTest, AChannelCountThatComesAfterItsAskHasTimedOutIsTaken) {
    constexpr std::chrono::milliseconds kAnswerTime = 1s;
    LogIn(kAnswerTime);
    ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
    EXPECT_FALSE(client->control.IsConnected());
    Say("AckGetMaxChannels", int32_t(4));
    EXPECT_TRUE(WaitFor([&] { return client->control.IsConnected(); }, kAnswerTime / 2));
    EXPECT_EQ(client->control.ChannelCount(), 4);
}

// On a line slower than the answer time, every answer on the lost cameras comes after its poll has timed
// out. Each is still taken, as that of its own poll: one to a poll made before a camera's new link does
// not count for the channel.
TEST_F(ClientControlTest, TheLostCamerasAreTakenFromAnswersThatComeAfterTheirPollsHaveTimedOut) {
    constexpr std::chrono::milliseconds kAnswerTime = 1s;
    const auto hearPoll = [&] {
        OffThread([&] { HearUpTo(Command::GetVideoLossChannel); });
        ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetVideoLossStatus).Payload());
    };
    const auto answerLate = [&] {
        const auto until = std::chrono::steady_clock::now() + kAnswerTime * 3 / 2;
        EXPECT_TRUE(WaitFor([&] { return std::chrono::steady_clock::now() >= until; }));
        Say("AckGetVideoLossChannel", std::vector<uint8_t>{0});
        Say("AckGetVideoLossStatus", std::vector<int32_t>{int32_t(LinkStatus::Streaming)});
    };
    Connect(1, kAnswerTime);
    LiveClient& live = client->live;
    int told = 0;
    QObject::connect(&live, &LiveClient::LinksTold, [&] { ++told; });
    hearPoll();
    answerLate();
    ASSERT_TRUE(WaitFor([&] { return told == 1; }));
    EXPECT_FALSE(live.Status(0).videoLost);
    EXPECT_EQ(live.Status(0).link, LinkStatus::Streaming);

    live.NewLinkMade(0);
    hearPoll();
    // The camera's link changes again while that poll is out.
    live.ExpectNewLink(0);
    live.NewLinkMade(0);
    hearPoll();
    answerLate();
    ASSERT_TRUE(WaitFor([&] { return told == 2; }));
    EXPECT_TRUE(live.Status(0).videoLost) << "taken from a poll before the link";
    answerLate();
    ASSERT_TRUE(WaitFor([&] { return told == 3; }));
    EXPECT_FALSE(live.Status(0).videoLost);
}

// A login asks in a chain of its own: what an earlier login of the same connection left to ask is not.
TEST_F(ClientControlTest, AReconnectionAsksForTheChannelCountOnlyOnce) {
    LogIn(3s);
    Say("AckGetMaxChannels");
    // Once a later answer has come, the client has taken the unreadable one and set its next question.
    auto user = StartWait();
    Say("AckServerCurrentUser", QString("ann"));
    ASSERT_EQ(user.get(), "ann");
    QCoreApplication::processEvents();
    peer->Close();
    peer.emplace(OffThread([&] { return listener->Accept(); }));
    Hear();
    ASSERT_TRUE(peer->Send(LoginSuccessPacket().Wire()));
    ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
    Say("AckGetMaxChannels", int32_t(4));
    ASSERT_TRUE(WaitFor([&] { return client->control.IsConnected(); }));

    // The second poll of the video loss comes well after the first login's next question was due.
    const int asked = OffThread([&] {
        int count = 0;
        for (int polls = 0; polls < 2;) {
            const QByteArray heard = Hear();
            if (heard.isEmpty())
                break;
            polls += heard == Request(Command::GetVideoLossChannel).Payload();
            count += heard == Request(Command::GetMaxChannels).Payload();
        }
        return count;
    });
    EXPECT_EQ(asked, 0);
}

// The lost cameras are asked for at a pass of the line's keeper once their interval has gone by since they
// were last asked for on this login. So a window that switches the questions on again after a while, or
// after a new login, has them asked at the next pass; one that does so sooner brings no extra question.
TEST_F(ClientControlTest, TheLostCamerasAreAskedForAtTheNextPassAfterTheQuestionsAreSwitchedOnAgain) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kPass = LiveClient::kPassInterval;
    constexpr auto kInterval = LiveClient::kVideoLossInterval;
    // A pass, and what a busy machine adds to it.
    constexpr auto kWithinAPass = kPass + 1500ms;
    // Hears the requests, and answers those for the lost cameras, until they are asked for: returns when
    // that was, or nothing once a request has come after `until` and none of them.
    const auto nextQuestion = [&](Clock::time_point until = Clock::time_point::max()) {
        return OffThread([&]() -> std::optional<Clock::time_point> {
            for (QByteArray heard = Hear(); !heard.isEmpty(); heard = Hear()) {
                const auto now = Clock::now();
                if (heard == Request(Command::GetVideoLossStatus).Payload())
                    Say("AckGetVideoLossStatus");
                if (heard == Request(Command::GetVideoLossChannel).Payload()) {
                    Say("AckGetVideoLossChannel");
                    return now;
                }
                if (now > until)
                    break;
            }
            return std::nullopt;
        });
    };
    const auto waitUntil = [](Clock::time_point moment) {
        EXPECT_TRUE(WaitFor([&] { return Clock::now() >= moment; }));
    };
    const auto secondsOf = [](Clock::duration duration) {
        return std::chrono::duration<double>(duration).count();
    };
    Connect(1, 3s);
    ConnectChannel();
    LiveClient& live = client->live;
    const auto atLogin = nextQuestion();
    ASSERT_TRUE(atLogin);
    live.EnableVideoLossPoll(false);
    EXPECT_EQ(nextQuestion(*atLogin + kInterval + kPass), std::nullopt) << "asked while switched off";

    // Switched on again after longer than the interval.
    auto on = Clock::now();
    live.EnableVideoLossPoll(true);
    const auto again = nextQuestion();
    ASSERT_TRUE(again);
    EXPECT_LT(*again - on, kWithinAPass) << secondsOf(*again - on) << " s after it was switched on";

    // Switched off and on sooner.
    live.EnableVideoLossPoll(false);
    waitUntil(*again + 1s);
    live.EnableVideoLossPoll(true);
    const auto next = nextQuestion();
    ASSERT_TRUE(next);
    EXPECT_GT(*next - *again, kInterval - kPass) << secondsOf(*next - *again) << " s after the last";
    EXPECT_LT(*next - *again, kInterval + kWithinAPass) << secondsOf(*next - *again) << " s after the last";

    // A new login while they are off, as a recorder's restart behind an open playback.
    live.EnableVideoLossPoll(false);
    peer->Close();
    peer.emplace(OffThread([&] { return listener->Accept(); }));
    Hear();
    ASSERT_TRUE(peer->Send(LoginSuccessPacket().Wire()));
    ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
    Say("AckGetMaxChannels", int32_t(1));
    ASSERT_TRUE(WaitFor([&] { return client->control.IsConnected(); }));
    on = Clock::now();
    live.EnableVideoLossPoll(true);
    const auto afterTheLogin = nextQuestion();
    ASSERT_TRUE(afterTheLogin);
    EXPECT_LT(*afterTheLogin - on, kWithinAPass)
        << secondsOf(*afterTheLogin - on) << " s after it was switched on, " << secondsOf(on - *next)
        << " s after the last question of the login before";
}

// A recorder that does not know the requests for the days to keep never answers them.
TEST_F(ClientControlTest, DaysToKeepThatTheRecorderDoesNotTakeAreNeitherCalledSavedNorShown) {
    Connect(4, 500ms);
    RemoteSettings& settings = client->settings;
    // A recorder that does not know the request leaves it unanswered, as one whose answer was lost.
    const Status saved = Outcome([&](auto done) { settings.SaveStorage({{}, true, 12}, done); });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(
        saved.Message().startsWith("The days to keep may have been saved, but the recorder has not "
                                   "confirmed it."))
        << saved.Message().toStdString();
    const QByteArray sent = RawRequest(Command::SetKeepVideoDays, QByteArray::fromHex("01 0c000000"));
    EXPECT_TRUE(OffThread([&] {
        for (QByteArray heard = Hear(); !heard.isEmpty(); heard = Hear()) {
            if (heard == sent)
                return true;
        }
        return false;
    }));
    EXPECT_FALSE(settings.System()->KeepVideoDaysEnable);
    EXPECT_EQ(settings.System()->KeepVideoDays, 0);

    // The folders are shown all the same, with the days last known.
    std::optional<std::optional<std::vector<FolderInfo>>> folders;
    settings.LoadFolders([&](const auto& answer) { folders = answer; });
    OffThread([&] { HearUpTo(Command::GetDiskInformation); });
    Say("AckDiskInformation", DiskBlock{{{false, 0, 2, 3, 0, "/v", {0}}}});
    ASSERT_TRUE(WaitFor([&] { return folders.has_value(); }));
    ASSERT_TRUE(folders->has_value());
    EXPECT_EQ((*folders)->at(0).path, "/v");
    EXPECT_EQ(settings.System()->KeepVideoDays, 0);
}

TEST_F(ClientControlTest, APeersCountsAndChannelsAreNotTrusted) {
    Connect(1000);
    EXPECT_EQ(client->control.ChannelCount(), kMaxChannels);
    Say("AckGetVideoLossChannel", std::vector<uint8_t>(kMaxChannels - 1));
    Say("AckCameraSet_Output_Num", int32_t(kMaxChannels), int32_t(1));
    Say("AckCameraSet_Output_Num", int32_t(-1), int32_t(1));
    Say("AckCameraSet_Output_Num", int32_t(7), int32_t(2));
    EXPECT_TRUE(WaitFor([&] { return client->keys.Fittings(7).outputs == 2; }));
    EXPECT_TRUE(client->live.Status(0).videoLost);
}

TEST_F(ClientControlTest, AUserWhoIsMissingFromAPushedTableIsLoggedOff) {
    Connect(4);
    const UserTableBlock strangers{DefaultUserTable("a", "g")};
    Say("AckUserGroup", strangers);
    EXPECT_TRUE(WaitFor([&] { return client->users.Table() == strangers.rows; }));
    EXPECT_EQ(client->users.CurrentUser(), User_Group::LoggedOut());

    QString reason, caption;
    QObject::connect(&client->control, &CClientControl::Dismissed,
                     [&](const QString& why, const QString& title) {
                         reason = why;
                         caption = title;
                     });
    Say("ServerReqRefreshUserGroup", strangers);
    EXPECT_TRUE(WaitFor([&] { return reason == "Server Delete User, Connect Delete."; }));
    EXPECT_EQ(caption, "warning");
    EXPECT_FALSE(client->control.IsConnected());
}

// Right after the login is asked for, the recorder has yet to tell its rights, and first whether it
// takes the login: a click that can wait is taken once they have come, or told why not; one that cannot
// wait is told why not at once.
TEST_F(ClientControlTest, AClickBeforeTheRightsHaveComeWaitsForThem) {
    const struct {
        const char* name;
        bool isLoginAnswered;  // before the clicks
        bool rightsCome;
    } cases[] = {
        {"told", true, true},
        {"never told", true, false},
        {"clicked while the login is under way", false, true},
    };
    for (const auto& [name, isLoginAnswered, rightsCome] : cases) {
        SCOPED_TRACE(name);
        client.reset();
        listener.emplace();
        client.emplace(60s);
        TempFolder folder;
        RemoteSite site(*client, folder.Path(), [] { return 0.f; });
        ASSERT_TRUE(
            client->control.Connect({.recorder = {kLoopbackAddress, listener->Port()}, .user = "ann"}));
        const auto answerLogin = [this] {
            peer.emplace(listener->Accept());
            Hear();
            ASSERT_TRUE(peer->Send(LoginSuccessPacket().Wire()));
            ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
            Say("AckGetMaxChannels", int32_t(4));
            ASSERT_TRUE(WaitFor([&] { return client->control.IsConnected(); }));
        };
        if (isLoginAnswered)
            answerLogin();
        QStringList warnings;
        QObject::connect(&site, &Site::Warning, [&](const QString& text) { warnings << text; });
        ASSERT_TRUE(site.IsLearningUser());
        EXPECT_FALSE(site.Require(Right::Control));
        EXPECT_EQ(warnings, QStringList{"Receving data now"});

        QObject clicks;
        std::vector<Right> taken;
        for (const Right right : {Right::Search, Right::Setting})
            site.Require(right, &clicks, [&taken, right] { taken.push_back(right); });
        if (!isLoginAnswered)
            answerLogin();
        if (rightsCome) {
            UserTable table = DefaultUserTable("a", "g");
            table.push_back({"guest", "ann", "", RightSet::Of({Right::Network, Right::Search})});
            Say("AckUserGroup", UserTableBlock{table});
            EXPECT_TRUE(WaitFor([&] { return !taken.empty(); }));
            EXPECT_EQ(taken, std::vector{Right::Search});
            EXPECT_FALSE(site.IsLearningUser());
        } else {
            EXPECT_TRUE(WaitFor([&] { return warnings.size() == 3; }));
            EXPECT_EQ(warnings.mid(1), QStringList(2, "The server does not answer."));
            EXPECT_TRUE(taken.empty());
        }
    }
}

// The login's rights come with the user table, which is asked for until it comes. An answer too late for
// its question brings it as well, and while that may still come the table is not asked for again: on a
// slow line each question more would hold up every answer behind its own. Nor is it once it has come.
TEST_F(ClientControlTest, TheUserTableIsAskedForAgainOnlyWhereNoAnswerCanStillCome) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kAnswerTime = 600ms;
    constexpr auto kLate = kAnswerTime * 3 / 2;
    const struct {
        const char* name;
        std::vector<std::optional<std::chrono::milliseconds>> answers;  // to each question; none: never
    } cases[] = {
        {"late", {kLate}},
        {"lost, then at once", {std::nullopt, 0ms}},
        {"lost twice, then late", {std::nullopt, std::nullopt, kLate}},
    };
    UserTable table = DefaultUserTable("a", "g");
    table.push_back({"guest", "ann", "", RightSet::Of({Right::Network, Right::Search})});
    for (const auto& [name, answers] : cases) {
        SCOPED_TRACE(name);
        Connect(4, kAnswerTime);
        std::mutex mutex;
        std::vector<Clock::time_point> asked;
        auto answering = std::async(std::launch::async, [&, answers = answers] {
            std::vector<std::future<void>> sayings;
            for (QByteArray heard = Hear(); !heard.isEmpty(); heard = Hear()) {
                if (heard != Request(Command::GetUserGroup).Payload())
                    continue;
                const std::lock_guard lock(mutex);
                const size_t index = asked.size();
                asked.push_back(Clock::now());
                if (index < answers.size() && answers[index]) {
                    sayings.push_back(std::async(std::launch::async, [&, delay = *answers[index]] {
                        std::this_thread::sleep_for(delay);
                        Say("AckUserGroup", UserTableBlock{table});
                    }));
                }
            }
        });
        ASSERT_TRUE(WaitFor([&] { return client->users.CurrentUser().User == "ann"; }));
        const auto cameAt = Clock::now();
        ASSERT_TRUE(WaitFor([&] { return Clock::now() > cameAt + 3 * kAnswerTime; }));
        {
            const std::lock_guard lock(mutex);
            EXPECT_EQ(asked.size(), answers.size());
            for (size_t index = 1; index < asked.size(); ++index)
                EXPECT_GE(asked[index] - asked[index - 1], kAnswerTime * 19 / 10) << index;
        }
        EXPECT_TRUE(client->users.CurrentUser().Has(Right::Search));
        client.reset();
        answering.get();
    }
}

TEST(ClientLoginTest, ABadLoginIsToldOf) {
    RemoteRecorder recorder;
    recorder.Start();
    RecorderClient client;
    tagCLIENT_VIDEOINFO login = recorder.LoginOf();
    login.password = QString(26, u'é');
    EXPECT_FALSE(client.control.Connect(login));

    std::optional<ClientState> failure;
    QObject::connect(&client.control, &CClientControl::AttemptFailed,
                     [&](ClientState state) { failure = state; });
    login.password = "wrong";
    EXPECT_TRUE(client.control.Connect(login));
    EXPECT_TRUE(WaitFor([&] { return failure == ClientState::Rejected; }));
    EXPECT_FALSE(client.control.IsConnected());
}

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

TEST(ClientAccessTest, AChannelWithoutAccessGetsNoConnection) {
    RemoteRecorder recorder;
    recorder.Start();
    RecorderClient client;
    std::bitset<kMaxChannels> access;
    access[0] = access[2] = true;
    client.control.SetChannelAccess(access);
    ASSERT_TRUE(client.control.Connect(recorder.LoginOf()));
    // The connections are opened together, once the channel count is known.
    ASSERT_TRUE(WaitFor(
        [&] { return client.control.IsChannelConnected(0) && client.control.IsChannelConnected(2); }));
    EXPECT_FALSE(client.control.IsChannelConnected(1));
    EXPECT_FALSE(client.control.IsChannelConnected(3));

    access[1] = true;
    client.control.SetChannelAccess(access);
    EXPECT_TRUE(WaitFor([&] { return client.control.IsChannelConnected(1); }));
}

}  // namespace
}  // namespace kelvo::test
