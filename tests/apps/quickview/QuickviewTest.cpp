#include "apps/quickview/QuickviewWindow.h"

#include <QTcpServer>
#include <QTest>

#include "core/playback/export/ViewerPackage.h"
#include "core/remote/light/RemoteViewerLink.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/Windows.h"

namespace kelvo::test {
namespace {

ViewerTexts English() {
    ViewerTexts texts;
    texts.Load(std::nullopt);
    return texts;
}

// An exported viewer, on a recorder with two cameras.
class QuickviewTest : public testing::Test {
protected:
    QuickviewTest() {
        recorder.AddCamera(0);
        recorder.AddCamera(1);
        recorder.Start();
        window.show();
    }

    void Export(std::bitset<ViewerPackageBlock::kChannels> channels, const QString& password) {
        const QString bare = folder.Write(kViewerPackageName, "the program");
        const ViewerPackageBlock block{channels, "127.0.0.1", recorder.port, "admin", password};
        ASSERT_TRUE(ExportViewerPackage(bare, program, block));
    }

    bool ShowsPicture(int channel) { return !window.Form().Grid().Pane(channel).PictureRect().isEmpty(); }
    QString Message(int channel) { return window.Form().Grid().Pane(channel).State().texts.message; }
    QString State() { return window.Form().StateText(); }

    RemoteRecorder recorder;
    TempFolder folder;
    const QString program = folder.Path("Quickview");
    ProcThread pool{2};
    ViewerTexts texts = English();
    VORN_NET::RemoteViewerLink link{VORN_NET::LoginKind::LightViewer, "Quickview"};
    quickview::QuickviewWindow window{program, link, texts, pool, nullptr, LoadViewerSkinSource({})};
};

TEST_F(QuickviewTest, ConnectsOnlyWhenToldAndShowsOnlyTheExportedChannels) {
    Export(0b10, TestRecorder::kAdminPassword);
    EXPECT_TRUE(WaitFor([&] { return State() == "Server Close"; }));
    EXPECT_EQ(Message(0), "No IPCam");
    EXPECT_FALSE(window.Form().Link().ConnectionState() == ViewerLink::Connected);

    Click(window, "BitBtnConnect");
    EXPECT_TRUE(window.IsWaiting());
    EXPECT_EQ(Message(0), "Private Channel");
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(1); }));
    EXPECT_TRUE(WaitFor([&] { return !window.IsWaiting() && State() == "Receving data now"; }));
    EXPECT_FALSE(ShowsPicture(0));
    EXPECT_EQ(Message(0), "Private Channel");
    // The layout stays.
    EXPECT_EQ(window.Form().Grid().Pages().Kind(), SplitKind::Split36);
}

TEST_F(QuickviewTest, SaysWhyItCannotConnect) {
    BoxAnswerer boxes(QMessageBox::Ok);
    Click(window, "BitBtnConnect");
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_THAT(boxes.texts[0].toStdString(), testing::HasSubstr("Quickview.dat"));
    EXPECT_FALSE(window.IsWaiting());

    Export(0b1, QString(51, 'p'));
    Click(window, "BitBtnConnect");
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_THAT(boxes.texts[1].toStdString(), testing::HasSubstr("Password"));

    Export(0b1, "wrong");
    Click(window, "BitBtnConnect");
    EXPECT_TRUE(WaitFor([&] { return !window.IsWaiting() && State() == "Server rejects"; }));
    EXPECT_FALSE(ShowsPicture(0));
}

// A recorder that takes the connection and never answers the login.
TEST_F(QuickviewTest, ClosingTheBusyBoxGivesTheAttemptUp) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    recorder.port = silent.serverPort();
    Export(0b1, TestRecorder::kAdminPassword);
    Click(window, "BitBtnConnect");
    ASSERT_TRUE(WaitFor([&] { return State() == "Trying connecting" || window.IsWaiting(); }));
    auto* busy = window.findChild<TDoing*>();
    ASSERT_TRUE(busy && busy->isVisible());
    busy->close();
    EXPECT_TRUE(WaitFor([&] { return State() == "Connect Delete"; }));
    EXPECT_FALSE(window.IsWaiting());
    EXPECT_EQ(window.Form().Link().ConnectionState(), ViewerLink::ServerClosed);
}

// Minimised, the window goes to the tray, or without one stays minimised; its panes wait meanwhile.
TEST_F(QuickviewTest, AMinimisedWindowIsNoticedWithinASecond) {
    window.showMinimized();
    EXPECT_TRUE(WaitFor([&] { return window.Form().IsHidden(); }));
    EXPECT_TRUE(window.isMinimized() || window.isHidden());
    window.showNormal();
    EXPECT_TRUE(WaitFor([&] { return !window.Form().IsHidden(); }));
}

TEST_F(QuickviewTest, EscapeLeavesFullScreen) {
    Click(window, "BtnFullScreen");
    ASSERT_TRUE(window.Form().IsFullScreen());
    QTest::keyClick(&window.Form(), Qt::Key_Escape);
    EXPECT_FALSE(window.Form().IsFullScreen());
}

}  // namespace
}  // namespace kelvo::test
