#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/core/config/Installation.h"
#include "tests/support/Windows.h"
#include "ui/skin/Skin.h"
#include "ui/users/SettingsStart.h"
#include "ui/users/TUserCheck.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class LoginTest : public Installation {
protected:
    LoginTest() { skin.ApplySkinToAllForms(); }

    void Open(QDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    Skin skin{folder.Path(), {1024, 768}};
    BoxAnswerer boxes;
};

TEST_F(LoginTest, AWrongNameFailsAndTheRightOneLogsIn) {
    Start();
    TUserCheck dialog(*accounts);
    Open(dialog);
    EXPECT_FALSE(AutoLogoutAllowed());
    auto* name = Find<QLineEdit>(dialog, "LogName");
    auto* password = Find<QLineEdit>(dialog, "PassWord");
    QTest::keyClicks(name, "Admin");
    QTest::keyClicks(password, "secret");
    Screenshot(dialog, "login");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_THAT(boxes.texts, ElementsAre("Login failed."));
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseDClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "admin\r");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(accounts->CurrentUser().User, "admin");
    EXPECT_TRUE(AutoLogoutAllowed());

    Open(dialog);
    password->undo();
    EXPECT_EQ(name->text() + password->text(), "");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(accounts->CurrentUser().User, "admin");
}

TEST_F(LoginTest, TheOnScreenKeyboardAloneLogsIn) {
    Start();
    TUserCheck dialog(*accounts);
    Open(dialog);
    const auto type = [&](const QString& text) {
        for (const QChar key : text)
            Click(dialog, QString("Key ") + key);
    };
    Click(dialog, "BitBtnVKB");
    EXPECT_GT(Find(dialog, "VirtualKeyBoard")->y(), dialog.geometry().bottom());
    type("admin");
    Click(dialog, "PassWord");
    type("secret");
    Click(dialog, "Key Enter");
    EXPECT_EQ(accounts->CurrentUser().User, "admin");

    Open(dialog);
    Click(dialog, "BitBtnVKB");
    dialog.close();
    EXPECT_FALSE(Find(dialog, "VirtualKeyBoard")->isVisible());
}

TEST_F(LoginTest, TheFirstStartAsksForTheAdminPassword) {
    qunsetenv("KELVO_ADMIN_PASSWORD");
    QTimer::singleShot(0, [] {
        QWidget& dialog = *QApplication::activeModalWidget();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QApplication::processEvents();
        Find<QLineEdit>(dialog, "NewPassword")->setText("chosen");
        Screenshot(dialog, "first-password");
        for (const char* confirmation : {"mistyped", "chosen"}) {
            Find<QLineEdit>(dialog, "Confirmation")->setText(confirmation);
            Click(dialog, "BitBtnOk");
        }
    });
    ASSERT_TRUE(LoadSettingsAtStart(NewStore(), /*hasScreen=*/true));
    EXPECT_THAT(boxes.texts, ElementsAre("Confirm Password error!"));
    EXPECT_TRUE(accounts->Login("admin", "chosen"));

    QFile::remove(folder.Path("UserGroup.xml"));
    EXPECT_FALSE(LoadSettingsAtStart(NewStore(), /*hasScreen=*/true));
    EXPECT_THAT(boxes.texts.last(), Contains("Load database failed - Failed to load User Account."));
}

TEST_F(LoginTest, WithoutAScreenTheFirstStartFailsAndSaysWhy) {
    qunsetenv("KELVO_ADMIN_PASSWORD");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadSettingsAtStart(NewStore(), /*hasScreen=*/false));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("KELVO_ADMIN_PASSWORD"));
    EXPECT_THAT(boxes.texts, testing::IsEmpty());
}

}  // namespace
}  // namespace kelvo::test
