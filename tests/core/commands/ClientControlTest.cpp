#include "core/commands/SystemBlocks.h"
#include "core/commands/UserTableBlock.h"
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
        listener.emplace();
        client.emplace(answerTime);
        ASSERT_TRUE(
            client->control.Connect({.recorder = {kLoopbackAddress, listener->Port()}, .user = "ann"}));
        peer.emplace(listener->Accept());
        Hear();
        ASSERT_TRUE(peer->Send(LoginSuccessPacket().Wire()));
        ASSERT_EQ(OffThread([&] { return Hear(); }), Request(Command::GetMaxChannels).Payload());
    }

    QByteArray Hear() const {
        const QByteArray prefix = peer->Read(SPacket::kPrefixSize);
        const auto size = AnnouncedPacketSize(AsBytes(prefix)).value_or(SPacket::kPrefixSize);
        return ToByteArray(SPacket(prefix + peer->Read(qsizetype(size) - prefix.size())).Payload());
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

    std::optional<RawListener> listener;
    std::optional<RawSocket> peer;
    std::optional<RecorderClient> client;
};

TEST_F(ClientControlTest, EachWaitGetsItsOwnAnswerOrEndsWithTheConnection) {
    Connect(4);
    auto first = StartWait();
    auto second = StartWait();
    auto cutShort = StartWait();
    auto unanswered = StartWait();
    Say("AckServerCurrentUser", QString("one"));
    Say("AckServerCurrentUser", QString("two"));
    Say("AckServerCurrentUser", int32_t(9));
    EXPECT_EQ(first.get(), "one");
    EXPECT_EQ(second.get(), "two");
    EXPECT_EQ(cutShort.get(), std::nullopt);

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

        auto next = StartWait(request);
        Say(request.Row().reply, QString("late"));
        Say(request.Row().reply, QString("mine"));
        EXPECT_EQ(next.get(), "mine");
        EXPECT_EQ(StartWait(request).get(), std::nullopt);
    }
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

// Which of two answers behind a claim is the claim's late one tells itself only by a third answer or by
// silence, also when a request of the name is made meanwhile: each request gets its own answer.
TEST_F(ClientControlTest, RequestsBehindAClaimGetTheirOwnAnswers) {
    const Request& request = kAnsweredRequests[1];
    for (const bool claimAnswers : {false, true}) {
        SCOPED_TRACE(claimAnswers ? "late" : "lost");
        Connect(4, 2s);
        EXPECT_EQ(StartWait(request).get(), std::nullopt);

        auto first = StartWait(request);
        auto second = StartWait(request);
        if (claimAnswers)
            Say(request.Row().reply, QString("late"));
        Say(request.Row().reply, QString("first"));
        auto third = std::async(std::launch::async,
                                [this, request] { return client->control.Wait<QString>(request); });
        Say(request.Row().reply, QString("second"));
        OffThread([&] { HearUpTo(request); });
        Say(request.Row().reply, QString("third"));
        EXPECT_EQ(first.get(), "first");
        EXPECT_EQ(second.get(), "second");
        EXPECT_EQ(third.get(), "third");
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

// A recorder that does not know the requests for the days to keep never answers them.
TEST_F(ClientControlTest, DaysToKeepThatTheRecorderDoesNotTakeAreNeitherCalledSavedNorShown) {
    Connect(4, 500ms);
    RemoteSettings& settings = client->settings;
    EXPECT_EQ(Outcome([&](auto done) {
                  settings.SaveStorage({{}, true, 12}, done);
              }).Message(),
              "The server does not answer.");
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
