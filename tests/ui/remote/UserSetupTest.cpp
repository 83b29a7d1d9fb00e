#include <QComboBox>
#include <QTableWidget>

#include "tests/ui/remote/ClientSetup.h"
#include "ui/users/TUser_Admin.h"

namespace kelvo::test {
namespace {

// The client's user administration. "op" is logged in at the recorder's own screen.
class UserSetupTest : public ClientSetup {
protected:
    UserSetupTest()
        : ClientSetup([](TestRecorder& recorder) {
              static_cast<RemoteRecorder&>(recorder).AddUser("op", {Right::Setting, Right::Search});
          }) {
        EXPECT_TRUE(recorder.site->Accounts().Login("op", "op-pw"));
        bar.AddPage(SetupWindow::Users,
                    [this] { return std::make_unique<TUser_Admin>(client.users, UserAdminFeatures{true}); });
        window = &Open(SetupWindow::Users);
        users = Find<QTableWidget>(*window, "StringGridUser");
    }

    void Delete(const QString& name) {
        const QList<QTableWidgetItem*> found = users->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        users->setCurrentItem(found[0]);
        const qsizetype before = boxes.texts.size();
        Click(*window, "DelUserBitBtn");
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
    }

    void Add(const QString& name, const QString& group) {
        Find<QLineEdit>(*window, "Edit1")->setText(name);
        Find<QLineEdit>(*window, "Edit2")->setText(name + "-pw");
        Find<QLineEdit>(*window, "Edit3")->setText(name + "-pw");
        Find<QComboBox>(*window, "ComboBoxGroup")->setCurrentText(group);
        Click(*window, "AddUserBitBtn");
    }

    SetupPage* window;
    QTableWidget* users;
};

TEST_F(UserSetupTest, ANewUserCanLogInAndTheOwnAndTheConsoleUserStay) {
    Add("newbie", "admin");
    Delete("admin");
    Delete("op");
    EXPECT_EQ(boxes.texts,
              QStringList({"It's the current user, can't be deleted!", "Can't Delete Server Current User!"}));
    Screenshot(*window, "ClientUserAdmin");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_FALSE(window->IsModified());

    RecorderClient other;
    recorder.Connect(other, "newbie");
    EXPECT_EQ(other.users.CurrentUser().User, "newbie");
    const auto stored = Recorded().Users();
    EXPECT_NE(std::ranges::find(*stored, QString("op"), &User_Group::User), stored->end());
}

// What another client changed while the page was open is not undone by the page's save.
TEST_F(UserSetupTest, ASaveLeavesTheRowsThatThePageDidNotEditAsTheRecorderHasThem) {
    RecorderClient other;
    recorder.Connect(other);
    UserTable theirs = other.users.Table();
    std::erase_if(theirs, [](const User_Group& row) { return row.User == "guest"; });
    for (User_Group& row : theirs)
        row.Rights[Right::Search] = row.Rights[Right::Search] && row.Group != "op";
    ASSERT_TRUE(Outcome([&](auto done) { other.users.SaveTable(theirs, done); }));

    Add("carol", "guest");
    EXPECT_EQ(Save(), "Saved successfully");
    const UserTable stored = *Recorded().Users();
    EXPECT_EQ(std::ranges::count(stored, QString("guest"), &User_Group::User), 0);
    EXPECT_EQ(std::ranges::count(stored, QString("carol"), &User_Group::User), 1);
    EXPECT_FALSE(std::ranges::find(stored, QString("op"), &User_Group::User)->Rights[Right::Search]);
    EXPECT_TRUE(WaitFor([&] {
        return std::ranges::none_of(users->findItems("guest", Qt::MatchExactly),
                                    [](const QTableWidgetItem* item) { return item->column() == 0; });
    }));
    EXPECT_FALSE(window->IsModified());
}

TEST_F(UserSetupTest, NothingIsSavedWithoutAConnection) {
    Find<QLineEdit>(*window, "Edit1")->setText("late");
    Find<QLineEdit>(*window, "Edit2")->setText("pw");
    Find<QLineEdit>(*window, "Edit3")->setText("pw");
    Click(*window, "AddUserBitBtn");
    client.control.Disconnect();
    EXPECT_NE(Save(), "Saved successfully");
    const auto users = Recorded().Users();
    EXPECT_EQ(std::ranges::find(*users, QString("late"), &User_Group::User), users->end());
}

}  // namespace
}  // namespace kelvo::test
