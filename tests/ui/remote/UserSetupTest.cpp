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
              static_cast<RemoteRecorder&>(recorder).AddUser("op", {Right::Setting});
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

    SetupPage* window;
    QTableWidget* users;
};

TEST_F(UserSetupTest, ANewUserCanLogInAndTheOwnAndTheConsoleUserStay) {
    Find<QLineEdit>(*window, "Edit1")->setText("newbie");
    Find<QLineEdit>(*window, "Edit2")->setText("newbie-pw");
    Find<QLineEdit>(*window, "Edit3")->setText("newbie-pw");
    Find<QComboBox>(*window, "ComboBoxGroup")->setCurrentText("admin");
    Click(*window, "AddUserBitBtn");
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
