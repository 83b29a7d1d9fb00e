#include "core/commands/UserTableBlock.h"
#include "core/config/users/UserTableEditor.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class UserCommandsTest : public testing::Test {
protected:
    UserCommandsTest() {
        recorder.AddUser("ann", {Right::Search});
        recorder.Start();
    }

    static Status Save(RecorderClient& who, const UserTable& table) {
        return Outcome([&](auto done) { who.users.SaveTable(table, done); });
    }
    static std::optional<UserPresence> PresenceOf(RecorderClient& who, const QString& user) {
        std::optional<std::optional<UserPresence>> found;
        who.users.FindPresence(user, [&](std::optional<UserPresence> presence) { found = presence; });
        EXPECT_TRUE(WaitFor([&] { return found.has_value(); }));
        return found.value_or(std::nullopt);
    }
    static QStringList UserNames(const UserTable& table) {
        QStringList names;
        for (const User_Group& row : table)
            names << (row.IsGroup() ? "group " + row.Group : row.User);
        return names;
    }
    static User_Group& RowOf(UserTable& table, const QString& user) {
        return *std::ranges::find(table, user, &User_Group::User);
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
    EXPECT_TRUE(Save(client, table));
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
TEST_F(UserCommandsTest, ASaveChangesOnlyWhatWasEditedSinceTheTableCame) {
    RecorderClient other;
    recorder.Connect(client);
    recorder.Connect(other);
    UserTable edited = client.users.Table();
    const User_Group guest = RowOf(edited, "guest");

    UserTable theirs = other.users.Table();
    theirs.push_back(User_Group::GroupRow("g-bob", guest.Rights));
    theirs.push_back({"g-bob", "bob", "pw", guest.Rights});
    std::erase_if(theirs, [](const User_Group& row) { return row.User == "guest"; });
    RowOf(theirs, "ann").Rights[Right::Search] = false;
    RowOf(theirs, "admin").Password = "theirs";
    ASSERT_TRUE(Save(other, theirs));

    edited.push_back({guest.Group, "carol", "pw", guest.Rights});
    RowOf(edited, "ann").Password = "ours";
    ASSERT_TRUE(Save(client, edited));
    UserTable stored = *recorder.Store().Users();
    const QStringList names = UserNames(stored);
    EXPECT_FALSE(names.contains("guest")) << names.join(", ").toStdString();
    for (const char* kept : {"carol", "bob", "group g-bob", "group guest"})
        EXPECT_TRUE(names.contains(kept)) << kept;
    EXPECT_EQ(RowOf(stored, "admin").Password, "theirs");
    EXPECT_EQ(RowOf(stored, "ann").Password, "ours");
    EXPECT_FALSE(RowOf(stored, "ann").Rights[Right::Search]);
    EXPECT_TRUE(WaitFor([&] { return client.users.Table() == *recorder.Store().Users(); }));
}

// A rename carries what another client changed of that user meanwhile, and rights taken from a group
// are those of the users that came to it meanwhile too.
TEST_F(UserCommandsTest, ARenameAndAGroupsNewRightsKeepTheOthersChanges) {
    RecorderClient other;
    recorder.Connect(client);
    recorder.Connect(other);
    const UserTable shown = client.users.Table();
    const User_Group guest = *std::ranges::find(shown, "guest", &User_Group::User);

    UserTable theirs = other.users.Table();
    RowOf(theirs, "ann").Rights[Right::Search] = false;
    RowOf(theirs, "ann").Password = "theirs";
    theirs.push_back({guest.Group, "dave", "pw", guest.Rights});
    ASSERT_TRUE(Save(other, theirs));

    UserTableEditor editor(shown);
    const UserTable users = editor.UserRows();
    const auto ann = std::ranges::find(users, "ann", &User_Group::User) - users.begin();
    ASSERT_FALSE(editor.RenameUser(int(ann), "anna"));
    RightSet changed = guest.Rights;
    changed[Right::Search] = !changed[Right::Search];
    ASSERT_FALSE(editor.SetGroupRights(guest.Group, changed));
    ASSERT_TRUE(Save(client, editor.Table()));

    UserTable stored = *recorder.Store().Users();
    const QStringList names = UserNames(stored);
    EXPECT_FALSE(names.contains("ann")) << names.join(", ").toStdString();
    ASSERT_TRUE(names.contains("anna")) << names.join(", ").toStdString();
    EXPECT_EQ(RowOf(stored, "anna").Password, "theirs");
    EXPECT_FALSE(RowOf(stored, "anna").Rights[Right::Search]);
    ASSERT_TRUE(names.contains("dave"));
    EXPECT_EQ(RowOf(stored, "dave").Rights, changed);
    EXPECT_EQ(RowOf(stored, "guest").Rights, changed);
}

// The table that a save would put in force is checked as the edited one was; a save that fails leaves
// the client's table as it was, so that the edits made on it still count.
TEST_F(UserCommandsTest, ASaveThatTheOthersChangesWouldSpoilIsRefused) {
    recorder.AddUser("chief", {Right::Setting});
    RecorderClient other;
    recorder.Connect(client, "chief");
    recorder.Connect(other);
    const UserTable shown = client.users.Table();
    UserTable theirs = other.users.Table();
    RowOf(theirs, "admin").Rights[Right::Setting] = false;
    ASSERT_TRUE(Save(other, theirs));

    const SignalCount replaced(client.users, &UserDirectory::Replaced);
    UserTable edited = shown;
    RowOf(edited, "chief").Rights[Right::Setting] = false;
    EXPECT_EQ(Save(client, edited).Message(), "At least one user must keep the Setting right!");
    EXPECT_EQ(*recorder.Store().Users(), theirs);
    EXPECT_EQ(client.users.Table(), shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(replaced.count, 0);
}

TEST_F(UserCommandsTest, AClientFollowsTheOperator) {
    recorder.Connect(client);
    EXPECT_EQ(PresenceOf(client, "ann"), UserPresence::Absent);
    ASSERT_TRUE(recorder.site->Accounts().Login("ann", "ann-pw"));
    EXPECT_EQ(PresenceOf(client, "ann"), UserPresence::AtRecorder);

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
