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

TEST_F(SystemSetupTest, ASaveWithoutAConnectionFailsAndKeepsTheEdits) {
    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
    Click(page, "CheckMinLive");
    client.control.Disconnect();
    EXPECT_NE(Save(), "Saved successfully");
    EXPECT_TRUE(page.IsModified());
    EXPECT_FALSE(Recorded().System()->MinLive);
}

}  // namespace
}  // namespace kelvo::test
