#include "core/config/users/UserTableEditor.h"
#include "tests/core/config/Installation.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using enum UserRefusal;

const QString kUsers = "UserGroup.xml";
const QString kMarker = "FirstStart.marker";

class UserFileTest : public Installation {
protected:
    void Reboot() { folder.Write(kMarker, "the id of an earlier boot"); }
    bool IsDigitsOnly() {
        return QRegularExpression("\\A(\\d{24})+\\z").match(folder.Read(kUsers)).hasMatch();
    }
};

TEST_F(UserFileTest, TheFirstStartCreatesFourRowsWithoutABuiltInPassword) {
    Start();
    const QString guestPassword = store->Users()->at(1).Password;
    EXPECT_EQ(*store->Users(), DefaultUserTable("secret", guestPassword));
    EXPECT_GE(guestPassword.size(), 16);
    EXPECT_TRUE(IsDigitsOnly());
    EXPECT_FALSE(Vorn4blowfish().DecryptText(folder.Read(kUsers))->contains("secret"));

    QFile::remove(folder.Path(kUsers));
    Reboot();
    qputenv("KELVO_GUEST_PASSWORD", "visitor");
    Start();
    qunsetenv("KELVO_GUEST_PASSWORD");
    EXPECT_TRUE(accounts->Login("guest", "visitor"));
}

TEST_F(UserFileTest, AnUnansweredPromptFailsWithoutUsingUpTheOneChance) {
    qunsetenv("KELVO_ADMIN_PASSWORD");
    EXPECT_THAT(NewStore().Load().Message(), Contains("KELVO_ADMIN_PASSWORD"));
    EXPECT_FALSE(folder.Has(kUsers));
    ASSERT_TRUE(NewStore().Load([] { return "typed"; }));
    EXPECT_TRUE(accounts->Login("admin", "typed"));
}

TEST_F(UserFileTest, TheDefaultUsersReturnOnlyOncePerBoot) {
    Start();
    const QByteArray first = folder.Read(kUsers);
    QFile::remove(folder.Path(kUsers));
    EXPECT_EQ(NewStore().Load().Message(),
              "Failed to load User Account.(Can't find file:" + folder.Path(kUsers) + ")");

    folder.Write(kUsers, "123x");
    folder.Write("Backup/" + kUsers, "456x");
    EXPECT_THAT(NewStore().Load().Message(), Contains("Failed to load User Account."));
    EXPECT_EQ(folder.Read(kUsers), "123x");

    Reboot();
    Start();
    EXPECT_NE(folder.Read(kUsers), first);  // guest's password is new
    EXPECT_EQ(folder.Read(kUsers + ".aside-1"), "123x");
    EXPECT_EQ(folder.Read("Backup/" + kUsers + ".aside-1"), "456x");
}

// Nobody edits the enciphered file by hand, so even a value that a plain file would be refused for
// is damage here. A password typed in clear into a plain older file is such a value.
TEST_F(UserFileTest, ADamagedOrUserlessFileComesBackFromItsBackupCopyAndTheLogSaysSo) {
    Start();
    const UserTable users = *store->Users();
    const Vorn4blowfish cipher;
    const QString xml = *cipher.DecryptText(folder.Read(kUsers));
    const QByteArray userless =
        cipher.EncryptToDigits(QString(xml).remove(QRegularExpression("<ROW [^>]*>")).toUtf8());
    const QByteArray plainPassword =
        QString(xml).replace(QRegularExpression("(User=\"admin\" Password=\")\\d+"), "\\1letmein").toUtf8();
    const std::pair<QByteArray, QString> damages[] = {
        {folder.Read(kUsers).replace(50, 1, "x"), "its digits are no cipher text"},
        {userless, "it holds no user"},
        {cipher.EncryptToDigits("<TABLE><ROWS><ROW"), "it holds no settings table"},
        {plainPassword, "row 4, column Password cannot be read"},
    };
    for (int number = 1; const auto& [damaged, reason] : damages) {
        SCOPED_TRACE(reason.toStdString());
        folder.Write(kUsers, damaged);
        Start();
        EXPECT_EQ(*store->Users(), users);
        const QString aside = folder.Path(kUsers + ".aside-" + QString::number(number++));
        EXPECT_EQ(ReadFile(aside), damaged);
        EXPECT_THAT(SystemLog(),
                    Contains(folder.Path(kUsers) + " could not be used (" + reason +
                             ") and was replaced by its backup copy " + folder.Path("Backup/" + kUsers) +
                             ". The refused file is kept as " + aside + "."));
    }
}

TEST_F(UserFileTest, APlainOlderFileIsUpgradedAndEnciphered) {
    Start();
    folder.Write(kUsers, *Vorn4blowfish().DecryptText(folder.Read(kUsers)));
    RemoveColumn(kUsers, "E_Map");
    Start();
    ASSERT_TRUE(accounts->Login("admin", "secret"));
    EXPECT_FALSE(accounts->CurrentUser().Has(Right::E_Map));
    EXPECT_TRUE(IsDigitsOnly());
}

TEST_F(UserFileTest, ALargeTableWithOddPasswordsSurvivesARestart) {
    Start();
    UserTable table = *store->Users();
    for (int number = 0; number < 100; ++number)
        table.push_back({"guest", "user " + QString::number(number), QString(number, u'ß')});
    table.push_back({"guest", "dashes", "---"});
    ASSERT_TRUE(store->SaveUserGroup(table));
    Start();
    EXPECT_EQ(*store->Users(), table);
}

using UserAccountsTest = Installation;

TEST_F(UserAccountsTest, LoginIsExactAndKeepsNoPassword) {
    Start();
    const std::pair<QString, QString> wrong[] = {
        {"Admin", "secret"}, {"admin ", "secret"}, {"admin", "Secret"}, {"admin", ""}, {"---", "---"}};
    for (const auto& [name, password] : wrong)
        EXPECT_FALSE(accounts->Login(name, password));
    EXPECT_EQ(accounts->CurrentUser(), User_Group::LoggedOut());
    EXPECT_TRUE(accounts->Login("admin", "secret"));
    EXPECT_EQ(accounts->CurrentUser(), (User_Group{"admin", "admin", "", RightSet::All()}));
}

TEST_F(UserAccountsTest, ASaveDropsUsersWhoAreGoneRenamedOrHaveOtherRights) {
    Start();
    UserTable table = *store->Users();
    remote.connected = {"demoted", "renamed", "new password", "deleted"};
    table.push_back({"admin", "offline", "x", RightSet::All()});
    for (const QString& name : remote.connected)
        table.push_back({"admin", name, "x", RightSet::All()});
    ASSERT_TRUE(accounts->Save(table));

    table[4].Rights = table[5].Rights = {};
    table[6].User = "other";
    table[7].Password = "y";
    table.pop_back();
    ASSERT_TRUE(accounts->ApplyRemoteUserGroups(table));
    EXPECT_THAT(remote.dropped, ElementsAre("demoted", "renamed", "deleted"));
}

TEST_F(UserAccountsTest, OnlyTheOperatorsOwnSaveChangesTheCurrentUser) {
    Start();
    UserTable table = *store->Users();
    table.push_back({"admin", "Default", "x", RightSet::All()});
    ASSERT_TRUE(accounts->Save(table));
    EXPECT_EQ(accounts->CurrentUser(), User_Group::LoggedOut());

    ASSERT_TRUE(accounts->Login("admin", "secret"));
    table[3].Rights[Right::Search] = false;
    ASSERT_TRUE(accounts->ApplyRemoteUserGroups(table));
    EXPECT_TRUE(accounts->CurrentUser().Has(Right::Search));
    ASSERT_TRUE(accounts->Save(table));
    EXPECT_EQ(accounts->CurrentUser(), (User_Group{"admin", "admin", "", table[3].Rights}));
}

TEST_F(UserAccountsTest, ARefusedOrFailedSaveChangesNothing) {
    Start();
    remote.connected = {"admin", "guest"};
    const UserTable before = *store->Users();
    UserTable noAdministrator = before, longName = before, sound = before;
    noAdministrator[3].Rights[Right::Setting] = false;
    longName[1].User = QString(33, 'n');
    for (const UserTable& table : {UserTable(), noAdministrator, longName})
        EXPECT_FALSE(accounts->ApplyRemoteUserGroups(table));
    Block(kUsers);
    sound[1].User = "visitor";
    EXPECT_FALSE(accounts->Save(sound));

    EXPECT_EQ(*store->Users(), before);
    EXPECT_THAT(remote.dropped, testing::IsEmpty());
}

TEST(UserTableEditorTest, ANewUserIsCheckedInOrder) {
    UserTableEditor editor(DefaultUserTable("a", "g"));
    const QString huge(300, 'x');
    const std::pair<NewUser, UserRefusal> cases[] = {
        {{"---", "", "", ""}, ReservedName},
        {{"", "", "", ""}, UserNameEmpty},
        {{"guest", "", "", ""}, PasswordEmpty},
        {{"guest", "p", "", ""}, ConfirmationEmpty},
        {{"guest", "p", "q", ""}, UserExists},
        {{"ann", "p", "q", ""}, ConfirmationDiffers},
        {{"ann", "p", "p", "Admin"}, GroupNotChosen},
        {{huge, "p", "p", "admin"}, NameTooLong},
        {{"ann", huge, huge, "admin"}, PasswordTooLong},
    };
    for (const auto& [user, refusal] : cases)
        EXPECT_EQ(editor.AddUser(user), refusal);
    EXPECT_EQ(editor.Table().size(), 4u);
    EXPECT_EQ(editor.AddUser({"Guest", "p", "p", "admin"}), std::nullopt);
    EXPECT_EQ(editor.Table().back(), (User_Group{"admin", "Guest", "p", RightSet::All()}));
}

TEST(UserTableEditorTest, NoEditTakesTheLastAdministratorAway) {
    const UserTable table = DefaultUserTable("a", "g");
    UserTableEditor editor(table);
    EXPECT_EQ(editor.DeleteUser("admin"), LastAdministrator);
    EXPECT_EQ(editor.MoveUser(1, "guest"), LastAdministrator);
    EXPECT_EQ(editor.MoveUserToNextGroup(1), LastAdministrator);
    EXPECT_EQ(editor.SetGroupRights("admin", {}), LastAdministrator);
    EXPECT_EQ(editor.RenameUser(1, "---"), ReservedName);
    EXPECT_EQ(editor.Table(), table);

    EXPECT_EQ(editor.MoveUserToNextGroup(0), std::nullopt);
    EXPECT_EQ(editor.MoveUserToNextGroup(1), std::nullopt);
    EXPECT_THAT(editor.Table(),
                ElementsAre(User_Group{"admin", "guest", "g", table[2].Rights},
                            User_Group{"guest", "admin", "a", table[0].Rights}, table[0], table[2]));
}

}  // namespace
}  // namespace kelvo::test
