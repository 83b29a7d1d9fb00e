#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "tests/core/config/Installation.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/skin/Skin.h"
#include "ui/users/TUser_Admin.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kBackupColumn = 6;
constexpr int kNetworkColumn = 7;

// Row 0 is "guest" and row 1 "admin", in both grids.
class UserAdminTest : public Installation {
protected:
    void Open(const UserAdminFeatures& features = {}) {
        Start();
        window.emplace(*accounts, features);
        window->show();
        Activate();
        groups = Find<QTableWidget>(*window, "StringGridGroup");
        users = Find<QTableWidget>(*window, "StringGridUser");
    }

    void Activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    }

    static QPoint Middle(QTableWidget* grid, int row, int column) {
        return grid->visualItemRect(grid->item(row, column)).center();
    }
    static void Select(QTableWidget* grid, int row, int column = 0) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Middle(grid, row, column));
    }
    static void DoubleClick(QTableWidget* grid, int row, int column) {
        Select(grid, row, column);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Middle(grid, row, column));
    }

    void Fill(const QString& edit, const QString& text) { Find<QLineEdit>(*window, edit)->setText(text); }
    void ClickBox(const QString& name) { Find<QCheckBox>(*window, name)->click(); }

    void AddUser(const QString& name, const QString& group) {
        Fill("Edit1", name);
        Fill("Edit2", "pw");
        Fill("Edit3", "pw");
        Find<QComboBox>(*window, "ComboBoxGroup")->setCurrentText(group);
        Click(*window, "AddUserBitBtn");
    }

    void DeleteUser(int row) {
        Select(users, row);
        Click(*window, "DelUserBitBtn");
    }

    void TypeName(int row, const QString& name) {
        DoubleClick(users, row, 0);
        QTest::keyClicks(users->focusWidget(), name);
    }

    // "user/group" for each row of the grid.
    QStringList ShownUsers() const {
        QStringList rows;
        for (int row = 0; row < users->rowCount(); ++row)
            rows << users->item(row, 0)->text() + '/' + users->item(row, 1)->text();
        return rows;
    }

    Status Save() {
        std::optional<Status> saved;
        window->Save([&](const Status& status) { saved = status; });
        EXPECT_TRUE(WaitFor([&] { return saved.has_value(); }));
        return saved.value_or(Status::Failure("There was no end."));
    }

    RightSet SavedRightsOf(const QString& user) {
        const UserTable table = *store->Users();
        const auto row = std::ranges::find(table, user, &User_Group::User);
        return row == table.end() ? RightSet() : row->Rights;
    }

    BoxAnswerer boxes;
    std::optional<TUser_Admin> window;
    QTableWidget* groups = nullptr;
    QTableWidget* users = nullptr;
};

// The Backup right is neither shown nor edited in the window, but every edit of the others keeps it.
TEST_F(UserAdminTest, AGroupsRightsReachItsUsersAndSurviveARestartWithTheHiddenBackupRight) {
    Start();
    UserTable table = *store->Users();
    for (User_Group& row : table)
        row.Rights[Right::Backup] = row.Group == "guest";
    ASSERT_TRUE(store->SaveUserGroup(table));
    Skin skin(folder.Path(), {1024, 768});
    skin.ApplySkinToAllForms();
    Open();
    EXPECT_TRUE(Find<QCheckBox>(*window, "CheckBoxBackup")->isHidden());
    EXPECT_TRUE(groups->isColumnHidden(kBackupColumn));
    EXPECT_FALSE(window->IsModified());

    DoubleClick(groups, 0, kNetworkColumn);
    EXPECT_EQ(groups->item(0, kNetworkColumn)->text(), "YES");
    EXPECT_TRUE(Find<QCheckBox>(*window, "CheckBoxNetwork")->isChecked());
    QTest::mouseClick(Find<QCheckBox>(*window, "CheckBoxSearch"), Qt::LeftButton);
    EXPECT_TRUE(window->IsModified());
    Screenshot(*window, "user-admin");
    ASSERT_TRUE(Save());
    EXPECT_FALSE(window->IsModified());

    window.reset();
    Start();
    const RightSet rights = RightSet::Of({Right::Default, Right::Search, Right::Backup, Right::Network});
    EXPECT_EQ(SavedRightsOf("guest"), rights);
    EXPECT_EQ(std::ranges::find(*store->Users(), "guest", &User_Group::Group)->Rights, rights);
}

TEST_F(UserAdminTest, TheAdminGroupCannotBeChangedAndUnsavedEditsAreForgotten) {
    Open();
    DoubleClick(groups, 1, kNetworkColumn);
    EXPECT_FALSE(Find(*window, "CheckBoxNetwork")->isEnabled());
    Select(groups, 0);
    Fill("EditGroupName", "admin");
    ClickBox("CheckBoxSetting");
    EXPECT_FALSE(window->IsModified());
    EXPECT_FALSE(Find(*window, "AddGroupBitBtn")->isEnabled());

    DoubleClick(groups, 0, kNetworkColumn);
    window->hide();
    window->show();
    EXPECT_FALSE(window->IsModified());
    EXPECT_EQ(groups->item(0, kNetworkColumn)->text(), "NO");
}

TEST_F(UserAdminTest, DeletingAUserIsGuarded) {
    Open();
    DeleteUser(1);  // the last one with Setting
    EXPECT_THAT(boxes.texts, IsEmpty());
    EXPECT_FALSE(window->IsModified());

    AddUser("ann", "admin");
    AddUser("ann", "guest");
    ASSERT_TRUE(accounts->Login("admin", "secret"));
    DeleteUser(1);
    remote.connected = {"guest"};
    boxes.answer = QMessageBox::No;
    DeleteUser(0);
    EXPECT_THAT(boxes.texts,
                ElementsAre("User Name was already exist!", "It's the current user, can't be deleted!",
                            "Remote User Connect, Are You Sure To Delete?"));
    EXPECT_THAT(ShownUsers(), ElementsAre("guest/guest", "admin/admin", "ann/admin"));

    boxes.answer = QMessageBox::Yes;
    DeleteUser(0);
    ASSERT_TRUE(Save());
    EXPECT_THAT(ShownUsers(), ElementsAre("admin/admin", "ann/admin"));
    EXPECT_THAT(remote.dropped, ElementsAre("guest"));
}

TEST_F(UserAdminTest, AUserIsRenamedInPlace) {
    Open();
    for (const char* refused : {"admin", "---"}) {
        TypeName(0, refused);
        Select(users, 1);
        EXPECT_EQ(ShownUsers().first(), "guest/guest");
    }
    TypeName(0, "visitor");
    ASSERT_TRUE(Save());  // while the name is still being typed
    EXPECT_TRUE(SavedRightsOf("visitor")[Right::Default]);

    TypeName(0, QString(33, 'n'));
    Select(users, 1);
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_THAT(boxes.texts, ElementsAre("Name is too long!"));
    EXPECT_EQ(ShownUsers().first(), "visitor/guest");
}

TEST_F(UserAdminTest, AUserChangesGroupByDoubleClickOrMenu) {
    Open({.managesGroups = true});
    DoubleClick(users, 1, 1);
    EXPECT_THAT(boxes.texts, ElementsAre("At least one user must keep the Setting right!"));
    DoubleClick(users, 0, 1);
    EXPECT_EQ(ShownUsers().first(), "guest/admin");

    Fill("EditGroupName", "R&D");
    ClickBox("CheckBoxSearch");
    Click(*window, "AddGroupBitBtn");
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, Middle(users, 0, 1), {});
    QCoreApplication::sendEvent(users->viewport(), &rightClick);
    auto* menu = Find<QMenu>(*window, "PopupMenu1");
    ASSERT_EQ(menu->actions().size(), 3);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().last()).center());
    EXPECT_EQ(ShownUsers().first(), "guest/R&D");
    Screenshot(*window, "user-admin-plain");

    for (const int row : {0, 2}) {  // the first group always stays
        Select(groups, row);
        Click(*window, "DelGroupBitBtn");
    }
    EXPECT_EQ(groups->rowCount(), 2);
    EXPECT_EQ(ShownUsers().first(), "guest/Guest");
    ASSERT_TRUE(Save());
    EXPECT_EQ(SavedRightsOf("guest"), RightSet::Of({Right::Search}));
}

TEST_F(UserAdminTest, ARemoteTableReplacesTheEditsWithANotice) {
    Open();
    TypeName(0, "half typed");
    UserTable table = *store->Users();
    table.erase(table.begin() + 1);
    ASSERT_TRUE(accounts->ApplyRemoteUserGroups(table));
    EXPECT_TRUE(Find(*window, "Doing")->isVisible());
    EXPECT_FALSE(window->IsModified());
    EXPECT_THAT(ShownUsers(), ElementsAre("admin/admin"));
}

}  // namespace
}  // namespace kelvo::test
