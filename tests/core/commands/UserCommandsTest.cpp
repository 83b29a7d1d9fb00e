#include "core/commands/UserTableBlock.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class UserCommandsTest : public testing::Test {
protected:
    UserCommandsTest() {
        recorder.AddUser("ann", {Right::Search});
        recorder.Start();
    }

    RemoteRecorder recorder;
    RecorderClient client;
};

TEST_F(UserCommandsTest, OnlyWhoMayEditTheTableGetsTheOthersPasswords) {
    RawClient raw(recorder.LoginOf("ann"));
    for (const Command command : {Command::GetUserGroup, Command::ServerReqRefreshUserGroup}) {
        const QByteArray table = raw.Ask(command);
        EXPECT_FALSE(table.contains(TestRecorder::kAdminPassword));
        EXPECT_TRUE(table.startsWith(QByteArray::fromHex("06000000")));
        EXPECT_TRUE(
            table.endsWith(QByteArray::fromHex("03000000616e6e 03000000616e6e 06000000616e6e2d7077"
                                               "00 00 00 00 01 00 01 00")));
    }

    EXPECT_EQ(client.users.CurrentUser(), User_Group::LoggedOut());
    recorder.Connect(client, "ann");
    EXPECT_EQ(client.users.CurrentUser().Rights, RightSet::Of({Right::Search, Right::Network}));
    recorder.Connect(client);
    EXPECT_EQ(client.users.Table(), *recorder.Store().Users());
}

TEST_F(UserCommandsTest, ADemotedUserIsToldOnceAndThrownOff) {
    RecorderClient ann;
    recorder.Connect(ann, "ann");
    RawClient deaf(recorder.LoginOf("ann", 3));
    recorder.Connect(client);
    QStringList reasons;
    QObject::connect(&ann.control, &CClientControl::Dismissed, [&](const QString& why) { reasons << why; });

    UserTable table = client.users.Table();
    table.back().Rights[Right::Search] = false;
    EXPECT_TRUE(OffThread([&] { return client.users.Save(table); }));
    EXPECT_EQ(*recorder.Store().Users(), table);

    EXPECT_TRUE(
        WaitFor([&] { return !reasons.isEmpty() && !recorder.site->Server().IsRemoteUserConnected("ann"); }));
    EXPECT_TRUE(WaitFor([&] { return !deaf.IsConnected(); }));
    EXPECT_EQ(reasons, QStringList{"Server deletes the connection."});
    EXPECT_EQ(ann.users.CurrentUser(), User_Group::LoggedOut());
    EXPECT_TRUE(client.control.IsConnected());
}

TEST_F(UserCommandsTest, ANewPasswordHoldsOnceTheChangeIsAcknowledged) {
    UserTable edited = *recorder.Store().Users();
    edited.back().Password = "new";
    RawClient raw(recorder.LoginOf());
    raw.Ask({Command::SetUserGroup, UserTableBlock{edited}});
    EXPECT_EQ(*recorder.Store().Users(), edited);

    tagCLIENT_VIDEOINFO login = recorder.LoginOf("ann", 1);
    login.password = "new";
    RawClient ann(login);
    EXPECT_TRUE(ann.IsConnected());
}

TEST_F(UserCommandsTest, ATableWithoutUsersOrCutShortIsRefused) {
    const UserTable before = *recorder.Store().Users();
    UserTable edited = before;
    edited.back().Password = "new";
    RawClient raw(recorder.LoginOf());
    raw.Send({Command::SetUserGroup, UserTableBlock{}});
    raw.Send(Request(Command::SetUserGroup, UserTableBlock{edited}).Payload().chopped(1));
    EXPECT_EQ(raw.Answers(), QStringList());
    EXPECT_EQ(*recorder.Store().Users(), before);
}

// A client's table is that of its last look; a save of it must not undo what another client did since.
TEST_F(UserCommandsTest, ASaveKeepsTheUsersThatAnotherClientAddedMeanwhile) {
    RecorderClient other;
    recorder.Connect(client);
    recorder.Connect(other);
    const auto userNames = [](const UserTable& table) {
        QStringList names;
        for (const User_Group& row : table)
            names << (row.IsGroup() ? "group " + row.Group : row.User);
        return names;
    };
    const User_Group guest = client.users.Table().front();

    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits ? "Save" : "SaveTable");
        const QString added = waits ? "bob" : "dave";
        const QString ours = waits ? "carol" : "erin";
        other.users.Refresh();
        ASSERT_TRUE(WaitFor([&] { return other.users.Table() == *recorder.Store().Users(); }));
        UserTable theirs = other.users.Table();
        theirs.push_back(User_Group::GroupRow("g-" + added, guest.Rights));
        theirs.push_back({guest.Group, added, "pw", guest.Rights});
        ASSERT_TRUE(OffThread([&] { return other.users.Save(theirs); }));

        UserTable edited = client.users.Table();
        ASSERT_FALSE(userNames(edited).contains(added));
        edited.push_back({guest.Group, ours, "pw", guest.Rights});
        std::erase_if(edited, [](const User_Group& row) { return row.User == "ann"; });
        if (waits) {
            EXPECT_TRUE(OffThread([&] { return client.users.Save(edited); }));
        } else {
            std::optional<Status> saved;
            client.users.SaveTable(edited, [&](const Status& status) { saved = status; });
            ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
            EXPECT_TRUE(*saved);
        }
        const QStringList stored = userNames(*recorder.Store().Users());
        EXPECT_TRUE(stored.contains(added)) << stored.join(", ").toStdString();
        EXPECT_TRUE(stored.contains("group g-" + added));
        EXPECT_TRUE(stored.contains(ours));
        EXPECT_FALSE(stored.contains("ann"));
        EXPECT_TRUE(WaitFor([&] { return client.users.Table() == *recorder.Store().Users(); }));
    }
}

TEST_F(UserCommandsTest, AClientFollowsTheOperator) {
    recorder.Connect(client);
    EXPECT_EQ(OffThread([&] { return client.users.PresenceOf("ann"); }), UserPresence::Absent);
    ASSERT_TRUE(recorder.site->Accounts().Login("ann", "ann-pw"));
    EXPECT_EQ(OffThread([&] { return client.users.PresenceOf("ann"); }), UserPresence::AtRecorder);

    const SignalCount replaced(client.users, &UserDirectory::Replaced);
    UserTable table = *recorder.Store().Users();
    table.back().Password = "new";
    ASSERT_TRUE(recorder.site->Accounts().Save(table));
    EXPECT_TRUE(WaitFor([&] { return replaced.count == 1; }));
    EXPECT_EQ(client.users.Table(), table);
}

TEST_F(UserCommandsTest, EventNoticesGoToChannelZeroWhileAnybodyHasThemOn) {
    RawClient listener(recorder.LoginOf("ann"));
    RawClient other(recorder.LoginOf("ann", 1));
    const auto raise = [&](FrameType type) {
        constexpr uint8_t kOn[] = {1};
        recorder.Send(4, FrameFactor::CreateFrame(type, FileTime::From({2024, 3, 5}, {6, 7, 8}), kOn));
    };
    raise(FrameType::Motion);
    other.Send(Command::SetEventStart);
    EXPECT_EQ(other.Answers(), QStringList());

    raise(FrameType::Alarm);
    EXPECT_EQ(listener.NextValues("AckEventOccur"),
              QByteArray::fromHex("04000000 01000000 e807 0300 0200 0500 0600 0700 0800 0000 01"));
    other.Send(Command::SetEventStop);
    EXPECT_EQ(other.Answers(), QStringList());
    raise(FrameType::Motion);
    EXPECT_EQ(listener.Answers(), QStringList());
}

}  // namespace
}  // namespace kelvo::test
