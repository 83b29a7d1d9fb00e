#include "tests/ui/setup/SetupBar.h"

#include <QSignalSpy>

#include "ui/users/TUser_Admin.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A page whose save ends when the test says so.
class SlowPage : public SetupPage {
public:
    explicit SlowPage(QStringList& calls) : SetupPage("Slow", "Image_Slow", nullptr), calls_(calls) {}

    bool IsModified() const override { return true; }
    void Save(Done done) override { finishSave = done; }
    void Revert() override { calls_ << "revert"; }
    void Enter(Done done) override {
        if (holdsEnter)
            return void(finishEnter = done);
        done(isLocked ? Status::Failure("locked") : Status::Ok());
    }
    void Leave() override { calls_ << "leave"; }

    Done finishSave;
    bool isLocked = false;
    bool holdsEnter = false;  // until the test finishes it
    Done finishEnter;

private:
    QStringList& calls_;
};

class SetupBarTest : public SetupBar {
protected:
    ~SetupBarTest() override { bar.close(); }

    SlowPage& OpenSlowPage() {
        bar.AddPage(SetupWindow::Map, [this] { return std::make_unique<SlowPage>(calls); });
        return Open<SlowPage>(SetupWindow::Map);
    }

    QStringList calls;
};

TEST_F(SetupBarTest, OpensOnSystemAndClosesWithoutAQuestionWhenNothingWasEdited) {
    ASSERT_TRUE(WaitFor([&] { return bar.Page(SetupWindow::System); }));
    EXPECT_EQ(bar.Page(SetupWindow::System)->pos(), bar.pos() + QPoint(0, 70));
    Open(SetupWindow::Disks);
    Screenshot(bar, "SetupBar");
    Click(bar, "BitBtnClose");
    EXPECT_THAT(boxes.texts, IsEmpty());
    EXPECT_FALSE(bar.isVisible() || bar.Page(SetupWindow::System)->isVisible());
    EXPECT_EQ(LogCount("User", "Enter Setup") + LogCount("User", "Exit Setup"), 2);
}

// A remote login's rights may come after the bar has opened: its buttons follow them, both ways.
TEST_F(SetupBarTest, ThePageButtonsFollowTheRightsWhenTheyCome) {
    bar.close();
    site->Accounts().Logout();
    TSelSetupForm early{*site};
    early.AddPage(SetupWindow::System,
                  [this] { return std::make_unique<TSystemConf>(*site, folder.Path()); });
    early.AddPage(SetupWindow::Servers, [this] { return std::make_unique<SlowPage>(calls); });
    early.show();
    ASSERT_TRUE(WaitFor([&] { return early.Page(SetupWindow::Servers); }));
    auto* system = Find<QAbstractButton>(early, "BitBtnSystem");
    EXPECT_FALSE(system->isEnabled());
    EXPECT_TRUE(Find(early, "BitBtnConnect")->isEnabled());

    ASSERT_TRUE(site->Accounts().Login("admin", kAdminPassword));
    EXPECT_TRUE(system->isEnabled());
    system->click();
    ASSERT_TRUE(WaitFor(
        [&] { return early.Page(SetupWindow::System) && early.Page(SetupWindow::System)->isEnabled(); }));

    site->Accounts().Logout();
    EXPECT_FALSE(system->isEnabled());
    EXPECT_TRUE(Find(early, "BitBtnConnect")->isEnabled());

    // A login without the right reaches only the server list: the system window, open under the server
    // list, closes, so that no Save sends it.
    ASSERT_TRUE(site->Accounts().Login("admin", kAdminPassword));
    system->click();
    ASSERT_TRUE(WaitFor([&] { return early.Page(SetupWindow::System)->isActiveWindow(); }));
    Click(*early.Page(SetupWindow::System), "CheckMinLive");
    Find<QAbstractButton>(early, "BitBtnConnect")->click();
    ASSERT_TRUE(WaitFor([&] { return early.Page(SetupWindow::Servers)->isActiveWindow(); }));
    UserTable users = *Store().Users();
    const RightSet viewing = RightSet::Of({Right::Network, Right::Search});
    users.push_back(User_Group::GroupRow("op", viewing));
    users.push_back({"op", "op", "op-pw", viewing});
    ASSERT_TRUE(Store().SaveUserGroup(users));
    ASSERT_TRUE(site->Accounts().Login("op", "op-pw"));
    EXPECT_FALSE(early.Page(SetupWindow::System)->isVisible());
    EXPECT_TRUE(early.Page(SetupWindow::Servers)->isVisible());

    // Opened under such a login, the bar closes what it opened before when the right goes.
    ASSERT_TRUE(site->Accounts().Login("admin", kAdminPassword));
    system->click();
    ASSERT_TRUE(WaitFor([&] { return early.Page(SetupWindow::System)->isActiveWindow(); }));
    ASSERT_TRUE(site->Accounts().Login("op", "op-pw"));
    EXPECT_FALSE(early.Page(SetupWindow::System)->isVisible());
    ASSERT_TRUE(WaitFor([&] { return early.Page(SetupWindow::Servers)->isActiveWindow(); }));
    early.close();
}

TEST_F(SetupBarTest, CloseAsksAboutAnEditInACoveredWindow) {
    Click(Open(SetupWindow::System), "CheckMinLive");
    Open(SetupWindow::Disks);
    boxes.answer = QMessageBox::Cancel;
    Click(bar, "BitBtnClose");
    EXPECT_THAT(boxes.texts, ElementsAre("There are settings not be saved.\n\nDo you want to save them?"));
    EXPECT_TRUE(bar.isVisible());

    boxes.answer = QMessageBox::Yes;
    Click(bar, "BitBtnClose");
    EXPECT_TRUE(WaitFor([&] { return !bar.isVisible(); }));
    EXPECT_TRUE(Settings().System()->MinLive);
}

// Escape that no control takes is the Close button, in the bar and in its windows.
TEST_F(SetupBarTest, EscapeAsksAsCloseDoes) {
    auto* check = Find<QWidget>(Open(SetupWindow::System), "CheckMinLive");
    Click(check);
    boxes.answer = QMessageBox::Cancel;
    QTest::keyClick(check, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
    EXPECT_TRUE(bar.isVisible());

    boxes.answer = QMessageBox::No;
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !bar.isVisible(); }));
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_FALSE(Settings().System()->MinLive);
}

// As at an automatic logout: the question of the Close button, and the log of the user who leaves.
TEST_F(SetupBarTest, CloseAskingAsksAboutUnsavedEditsAndTellsOnlyOfAClose) {
    const struct {
        QMessageBox::StandardButton answer;
        bool closed, stored;
    } cases[] = {
        {QMessageBox::Cancel, false, false}, {QMessageBox::No, true, false}, {QMessageBox::Yes, true, true}};
    int exits = 0;
    for (const auto& [answer, closes, stores] : cases) {
        SCOPED_TRACE(answer);
        bar.show();
        Click(Open(SetupWindow::System), "CheckMinLive");
        boxes.texts.clear();
        boxes.answer = answer;
        int closed = 0;
        bar.CloseAsking([&] { ++closed; }, 1min);
        EXPECT_TRUE(boxes.texts.value(0).startsWith("There are settings not be saved."));
        EXPECT_TRUE(WaitFor([&] { return bar.isVisible() != closes; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(closed, closes ? 1 : 0);
        EXPECT_EQ(Settings().System()->MinLive, stores);
        EXPECT_EQ(LogCount("User", "admin : Exit Setup"), exits += closes);
        if (!closes) {  // and a later close of the bar's own does not count
            boxes.answer = QMessageBox::No;
            Click(bar, "BitBtnClose");
            QCoreApplication::processEvents();
            EXPECT_EQ(closed, 0);
            ++exits;
        }
        ASSERT_TRUE(Store().SaveSystemConfig([](system_configure& system) { system.MinLive = false; }));
    }
}

// Nobody at the console: a box that stands for the wait counts as No, and the logout goes on.
TEST_F(SetupBarTest, CloseAskingDropsTheEditsOfAQuestionLeftUnanswered) {
    Click(Open(SetupWindow::System), "CheckMinLive");
    boxes.answer = BoxAnswerer::kNobody;
    int closed = 0;
    bar.CloseAsking([&] { ++closed; }, 300ms);
    EXPECT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_FALSE(bar.isVisible() || bar.Page(SetupWindow::System)->isVisible());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("There are settings not be saved."));
    EXPECT_FALSE(Settings().System()->MinLive);
    EXPECT_EQ(LogCount("User", "admin : Auto Logout: There are settings not be saved."), 1);
    EXPECT_EQ(LogCount("User", "admin : Exit Setup"), 1);
}

// The logout follows a save under way: what it stored stays, and its box does not keep the user in.
TEST_F(SetupBarTest, CloseAskingWaitsForASaveUnderWay) {
    for (const bool saves : {true, false}) {
        SCOPED_TRACE(saves);
        bar.show();
        SlowPage& page = OpenSlowPage();
        boxes.answer = BoxAnswerer::kNobody;
        boxes.texts.clear();
        calls.clear();
        Click(bar, "BitBtnSave");
        ASSERT_TRUE(WaitFor([&] { return bool(page.finishSave); }));
        int closed = 0;
        bar.CloseAsking([&] { ++closed; }, 300ms);
        QCoreApplication::processEvents();
        EXPECT_TRUE(bar.isVisible());
        EXPECT_EQ(closed, 0);

        std::exchange(page.finishSave, {})(saves ? Status::Ok() : Status::Failure("The disk is full."));
        EXPECT_TRUE(WaitFor([&] { return closed == 1; }));
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(boxes.texts.value(0), saves ? "Saved successfully" : "The disk is full.");
        EXPECT_EQ(LogCount("User", "Map setup saved"), 1);
    }
}

// A window that could not be entered while the logout waited says so in a box that closes by itself too.
TEST_F(SetupBarTest, CloseAskingOutlastsAWindowThatCouldNotBeEntered) {
    Click(Open(SetupWindow::System), "CheckMinLive");
    bar.AddPage(SetupWindow::Map, [this] {
        auto page = std::make_unique<SlowPage>(calls);
        page->holdsEnter = true;
        return page;
    });
    Click(bar, "BitBtnMap");
    auto* map = static_cast<SlowPage*>(bar.Page(SetupWindow::Map));
    ASSERT_TRUE(map && map->finishEnter);
    boxes.answer = BoxAnswerer::kNobody;
    int closed = 0;
    bar.CloseAsking([&] { ++closed; }, 300ms);
    EXPECT_EQ(closed, 0);

    // A box left standing would hold the test too: it is closed after a while, and that is the fault.
    bool isStuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    guard.callOnTimeout([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                isStuck = true;
                box->done(QMessageBox::Cancel);
            }
        }
    });
    guard.start(10s);
    std::exchange(map->finishEnter, {})(Status::Failure("locked"));
    EXPECT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_FALSE(isStuck);
    EXPECT_FALSE(bar.isVisible());
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[0], "locked");
    EXPECT_TRUE(boxes.texts[1].startsWith("There are settings not be saved."));
    EXPECT_FALSE(Settings().System()->MinLive);
}

TEST_F(SetupBarTest, SaveStoresEveryOpenWindowAndKeepsOnlyTheFrontOne) {
    QSignalSpy system(&Settings(), &LocalSettings::SystemSaved),
        users(&site->Accounts(), &UserAccounts::Saved);
    bar.AddPage(SetupWindow::Users, [this] { return std::make_unique<TUser_Admin>(site->Accounts()); });
    Click(Open(SetupWindow::System), "CheckMinLive");
    Open(SetupWindow::Users);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_TRUE(system.size() == 1 && users.size() == 1);
    EXPECT_TRUE(Settings().System()->MinLive);
    EXPECT_EQ(LogCount("User", "setup saved"), 2);
    EXPECT_TRUE(bar.Page(SetupWindow::Users)->isVisible() && !bar.Page(SetupWindow::System)->isVisible());

    // A window without changes stores nothing, so nobody else's open window is told to start anew.
    Open(SetupWindow::System);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(system.size(), 1);
}

// As on a slow line, no window waits for another's answers: each sends its save at Save, and the one box
// comes once all have ended, in the order of the windows, whichever answered first.
TEST_F(SetupBarTest, EveryOpenWindowSavesAtOnceAndOneBoxTellsOnceAllHaveEnded) {
    bar.close();
    TSelSetupForm slow{*site};
    const std::pair<SetupWindow, const char*> windows[] = {{SetupWindow::System, "BitBtnSystem"},
                                                           {SetupWindow::Cameras, "BitBtnCamera"},
                                                           {SetupWindow::Map, "BitBtnMap"}};
    for (const auto& [window, button] : windows)
        slow.AddPage(window, [this] { return std::make_unique<SlowPage>(calls); });
    slow.show();
    const auto page = [&](SetupWindow window) { return static_cast<SlowPage*>(slow.Page(window)); };
    for (const auto& [window, button] : windows) {
        ASSERT_TRUE(WaitFor([&] { return Find<QAbstractButton>(slow, button)->isEnabled(); }));
        Find<QAbstractButton>(slow, button)->click();
        ASSERT_TRUE(WaitFor([&] { return page(window) && page(window)->isActiveWindow(); }));
    }

    Click(slow, "BitBtnSave");
    for (const auto& [window, button] : windows)
        ASSERT_TRUE(page(window)->finishSave) << button;
    std::exchange(page(SetupWindow::Map)->finishSave, {})(Status::PartlyDone("The port is taken."));
    std::exchange(page(SetupWindow::Cameras)->finishSave, {})(Status::Failure("The camera is gone."));
    QCoreApplication::processEvents();
    EXPECT_THAT(boxes.texts, IsEmpty());
    EXPECT_EQ(LogCount("User", "setup saved"), 0);
    // A second Save meanwhile starts nothing anew.
    Click(slow, "BitBtnSave");
    EXPECT_FALSE(page(SetupWindow::Map)->finishSave || page(SetupWindow::Cameras)->finishSave);

    std::exchange(page(SetupWindow::System)->finishSave, {})(Status::Ok());
    EXPECT_THAT(boxes.texts, ElementsAre("The camera is gone.\n\nThe port is taken."));
    EXPECT_FALSE(page(SetupWindow::System)->isVisible());
    EXPECT_TRUE(page(SetupWindow::Cameras)->isVisible() && page(SetupWindow::Map)->isVisible());
    EXPECT_EQ(LogCount("User", "System setup saved") + LogCount("User", "Map setup saved"), 2);
    EXPECT_EQ(LogCount("User", "Camera setup saved"), 0);
    slow.close();
}

TEST_F(SetupBarTest, AFailedSaveIsToldAndKeepsTheBarOpenButALogoutDiscards) {
    SlowPage& page = OpenSlowPage();
    Click(bar, "BitBtnClose");
    ASSERT_TRUE(WaitFor([&] { return bool(page.finishSave); }));
    std::exchange(page.finishSave, {})(Status::Failure("The disk is full."));
    EXPECT_EQ(boxes.texts.last(), "The disk is full.");
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(LogCount("User", "Map setup saved"), 0);

    boxes.texts.clear();
    bar.close();
    EXPECT_THAT(boxes.texts, IsEmpty());
    EXPECT_THAT(calls, ElementsAre("revert", "leave"));
}

TEST_F(SetupBarTest, APageGivesUpItsLockWhenCoveredAndStaysAwayWithoutIt) {
    SlowPage& page = OpenSlowPage();
    Open(SetupWindow::Disks);
    EXPECT_THAT(calls, ElementsAre("leave"));
    page.isLocked = true;
    Click(bar, "BitBtnMap");
    EXPECT_THAT(boxes.texts, ElementsAre("locked"));
    EXPECT_TRUE(Find<TFlatSpeedBtn>(bar, "BitBtnDiskTool")->Down());
}

}  // namespace
}  // namespace kelvo::test
