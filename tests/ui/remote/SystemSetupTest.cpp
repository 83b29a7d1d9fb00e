#include <QLabel>
#include <QTimer>

#include "tests/ui/remote/ClientSetup.h"
#include "ui/setup/mail/TEmailPropertyForm.h"
#include "ui/setup/system/TSchedualRebootForm.h"
#include "ui/setup/system/TSystemConf.h"

namespace kelvo::test {
namespace {

class SystemSetupTest : public ClientSetup {
protected:
    SystemSetupTest() {
        Recorded().EditSystem([](system_configure& system) {
            system.SiteName = "North Gate";
            system.SMTPServerHost = "mail.example";
            system.AutoRun = true;
            system.AutoLogout = 7;
        });
        bar.AddPage(SetupWindow::System, [this] {
            auto page = std::make_unique<TSystemConf>(site, recorder.clientFolder.Path());
            page->SetReplacedNotice(Text::UpdateSystemSet);
            return page;
        });
    }

    // Works in the dialog that the button opens, then presses its OK.
    template <class Dialog>
    void InDialog(const QString& button, const QString& ok, std::function<void(Dialog&)> work) {
        QTimer::singleShot(0, [=, this] {
            Dialog* dialog = nullptr;
            EXPECT_TRUE(
                WaitFor([&] { return (dialog = Page().findChild<Dialog*>()) && dialog->isVisible(); }));
            if (!dialog)
                return;
            work(*dialog);
            Click(*dialog, ok);
        });
        Click(Page(), button);
    }

    TSystemConf& Page() { return *static_cast<TSystemConf*>(bar.Page(SetupWindow::System)); }
};

TEST_F(SystemSetupTest, ShowsTheRecordersValuesAndSendsBackOnlyWhatWasEdited) {
    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
    EXPECT_FALSE(page.IsModified());
    EXPECT_FALSE(Find(page, "EditTeleViewPort")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(page, "CheckAutoRun")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(page, "CheckBoxAutoLogOut")->isChecked());
    EXPECT_EQ(Find<QComboBox>(page, "CBAutoLogoutSec")->currentText(), "7");
    EXPECT_EQ(Find<QLineEdit>(page, "Edit1")->text(), "North Gate");
    Screenshot(page, "ClientSystemConf");

    auto* location = Find<QLineEdit>(page, "Edit2");
    EXPECT_EQ(location->maxLength(), system_configure::kMaxSiteLocationLength);
    QTest::keyClicks(location, "Gatehouse 2");
    EXPECT_TRUE(page.IsModified());
    QTest::keyClick(location, Qt::Key_Backspace);
    QTest::keyClick(location, '2');

    Find<QCheckBox>(page, "CheckReboot")->click();
    Find<QCheckBox>(page, "CheckEmail")->click();
    ASSERT_TRUE(Find<QCheckBox>(page, "CheckEmail")->isChecked());
    ASSERT_TRUE(Find<QCheckBox>(page, "CheckReboot")->isChecked());
    InDialog<TSchedualRebootForm>("BtnRebootProperty", "RebootBitBtnOK", [](TSchedualRebootForm& form) {
        Find<QCheckBox>(form, "Mon")->click();
        Find<QComboBox>(form, "MonHour")->setCurrentText("3");
        Find<QComboBox>(form, "MonMin")->setCurrentText("30");
    });
    InDialog<TEmailPropertyForm>("BtnMailProperty", "EmailBtnOk", [](TEmailPropertyForm& form) {
        Find<QLineEdit>(form, "LabeledEditServerHost")->setText("smtp.example");
    });
    ASSERT_TRUE(page.IsModified());
    EXPECT_EQ(Save(), "Saved successfully");

    const auto stored = Recorded().System();
    EXPECT_EQ(stored->Reboot[1], (RebootTime{true, 3, 30}));
    EXPECT_TRUE(stored->SchReboot && stored->UseEmail);
    EXPECT_EQ(stored->SMTPServerHost, "smtp.example");
    EXPECT_EQ(stored->SiteName, "North Gate");
    EXPECT_EQ(stored->SiteLocation, "Gatehouse 2");
    EXPECT_TRUE(stored->AutoRun);
    EXPECT_EQ(stored->AutoLogout, 7);
    EXPECT_FALSE(page.IsModified());
}

TEST_F(SystemSetupTest, ASaveAtTheRecorderRefreshesTheOpenWindow) {
    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
    Click(page, "CheckMinLive");
    recorder.site->Settings().SaveSystem(
        [](system_configure& system) {
            system.DateFormat = 3;
            system.SiteName = "South Gate";
        },
        {});
    EXPECT_TRUE(WaitFor([&] { return Find<QComboBox>(page, "ComboDateFormat")->currentIndex() == 3; }));
    EXPECT_EQ(Find<QLineEdit>(page, "Edit1")->text(), "South Gate");
    EXPECT_FALSE(page.IsModified());
    EXPECT_TRUE(Find(page, "Doing")->isVisible());
    EXPECT_TRUE(Find(page, "Doing")->findChild<QLabel*>()->text().startsWith("Update SystemSet"));
}

// A window left open, not told of another client's saves, sends only what was changed in it, over what
// the recorder holds by then, and afterwards shows what the recorder holds.
TEST_F(SystemSetupTest, AWindowLeftOpenUndoesNoSaveOfAnotherClient) {
    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
    RecorderClient other;
    recorder.Connect(other);
    const auto theyChange = [&](const SettingsService::SystemEdit& edit) {
        EXPECT_TRUE(Outcome([&](auto done) { other.settings.SaveSystem(edit, done); }));
    };
    const auto shown = [&](const char* name) { return Find<QLineEdit>(page, name)->text(); };
    theyChange([](system_configure& system) { system.SiteName = "Zsite"; });
    theyChange([](system_configure& system) {
        system.DateFormat = 3;
        system.SchReboot = true;
        system.Reboot[2] = {true, 4, 15};
        system.SMTPServerHost = "theirs.example";
    });
    ASSERT_EQ(shown("Edit1"), "North Gate");

    const SignalCount written(recorder.site->Settings(), &SettingsService::SystemChanged);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(written.count, 0);
    const auto stored = Recorded().System();
    EXPECT_EQ(stored->SiteName, "Zsite");
    EXPECT_EQ(stored->DateFormat, 3);
    EXPECT_EQ(stored->Reboot[2], (RebootTime{true, 4, 15}));
    EXPECT_EQ(stored->SMTPServerHost, "theirs.example");
    EXPECT_EQ(shown("Edit1"), "Zsite");
    EXPECT_EQ(Find<QComboBox>(page, "ComboDateFormat")->currentIndex(), 3);

    // Each changed something else: both stay, the reboot plan and the mail settings value by value.
    theyChange([](system_configure& system) {
        system.SiteLocation = "Their wing";
        system.Reboot[1].hour = 6;
        system.SMTPServerHost = "theirs2.example";
    });
    Click(page, "CheckMinLive");
    InDialog<TSchedualRebootForm>("BtnRebootProperty", "RebootBitBtnOK",
                                  [](TSchedualRebootForm& form) { Find<QCheckBox>(form, "Mon")->click(); });
    Find<QCheckBox>(page, "CheckEmail")->click();
    InDialog<TEmailPropertyForm>("BtnMailProperty", "EmailBtnOk", [](TEmailPropertyForm& form) {
        Find<QLineEdit>(form, "LabeledEditPort")->setText("587");
    });
    EXPECT_EQ(Save(), "Saved successfully");
    const auto both = Recorded().System();
    EXPECT_EQ(both->SiteLocation, "Their wing");
    EXPECT_EQ(both->Reboot[1], (RebootTime{true, 6, 0}));
    EXPECT_EQ(both->Reboot[2], (RebootTime{true, 4, 15}));
    EXPECT_EQ(both->SMTPServerHost, "theirs2.example");
    EXPECT_TRUE(both->MinLive && both->UseEmail);
    EXPECT_EQ(both->Port, 587);
    EXPECT_EQ(both->SiteName, "Zsite");
    EXPECT_EQ(shown("Edit2"), "Their wing");
    EXPECT_FALSE(page.IsModified());

    // Both changed one value: the later save wins.
    theyChange([](system_configure& system) { system.SiteName = "Theirs"; });
    auto* name = Find<QLineEdit>(page, "Edit1");
    name->selectAll();
    QTest::keyClicks(name, "Mine");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(Recorded().System()->SiteName, "Mine");
    theyChange([](system_configure& system) { system.SiteName = "Theirs"; });
    EXPECT_EQ(Recorded().System()->SiteName, "Theirs");
}

TEST_F(SystemSetupTest, ASaveWithoutAConnectionFailsAndKeepsTheEdits) {
    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
    Click(page, "CheckMinLive");
    client.control.Disconnect();
    EXPECT_NE(Save(), "Saved successfully");
    EXPECT_TRUE(page.IsModified());
    EXPECT_FALSE(Recorded().System()->MinLive);
}

// A save without changes reads what is stored, so as to show it: where that read fails it says so.
TEST_F(SystemSetupTest, ASaveWithoutChangesWhoseReadFailsSaysSo) {
    Open<TSystemConf>(SetupWindow::System);
    client.control.Disconnect();
    EXPECT_EQ(Save(), "The server does not answer.");
}

}  // namespace
}  // namespace kelvo::test
