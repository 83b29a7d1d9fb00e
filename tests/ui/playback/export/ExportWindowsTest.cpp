#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>

#include "tests/support/AviProbe.h"
#include "tests/support/Pictures.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "tests/ui/playback/RecordedSite.h"
#include "ui/playback/export/TAviForm.h"
#include "ui/playback/export/TRemoteExportForm.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class ExportWindowsTest : public testing::Test {
protected:
    ExportWindowsTest() { skin.ApplySkinToAllForms(); }

    static void Choose(QWidget& window, const QString& list, const QString& text) {
        Find<QComboBox>(window, list)->setCurrentText(text);
    }
    static QCheckBox& Box(QWidget& window, int number) {
        return *Find<QCheckBox>(window, "CheckCh" + QString::number(number));
    }

    TempFolder folder;
    RecordedSite site{folder.Path()};
    Skin skin{folder.Path(), {1024, 768}};
    BoxAnswerer boxes;
};

TEST_F(ExportWindowsTest, ExportsTheProposedMinuteWithItsMasksIntoANewFolder) {
    site.recorded.Record(2, QuartersClip({.frameRate = 5, .frameCount = 5, .gopLength = 5}),
                         At("2009-12-01 10:14:50"), 80s);
    site.Store().EditCamera(2, [](sys_camera_set& camera) { camera.MaskRect[0] = {true, {0, 0, 160, 120}}; });
    site.Logs().AddLogFile(LogKind::User, folder.Path(), "User");
    TAviForm window(site, folder.Path());
    window.SetChannelAndTime(2, At("2009-12-01 10:15:20"));
    window.show();
    const QStringList tabs = TabOrder(window);
    EXPECT_EQ(tabs.mid(tabs.indexOf("CheckCh1") - 1, 3),
              QStringList({"qt_tabwidget_tabbar", "CheckCh1", "CheckCh2"}));
    EXPECT_EQ(tabs.value(tabs.indexOf("CheckCh18") + 1), "DirListBox")
        << "the channels come before the folder";
    Box(window, 1).click();
    Find<QLineEdit>(window, "EditPath")->setText(folder.Path("new/deep"));
    boxes.answer = QMessageBox::Ok;

    Click(window, "BtnStart");
    EXPECT_FALSE(Find(window, "BtnClose")->isEnabled());
    EXPECT_FALSE(AutoLogoutAllowed());
    ASSERT_TRUE(WaitFor([&] { return Find(window, "BtnStart")->isEnabled() && AutoLogoutAllowed(); }));
    Screenshot(window, "AviForm");
    EXPECT_THAT(boxes.texts, ElementsAre("Folder doesn't exist, do you want to create a new folder?",
                                         "There is no data in ch 1"));
    const QString file = folder.Path("new/deep/C03_1201101500-1201101559.avi");
    EXPECT_EQ(ProbeStreams(file).value(0)["nb_read_frames"], "300");
    EXPECT_THAT(FirstPicture(file).pixel(80, 60), LooksLike(Qt::black));
    EXPECT_EQ(Find<QLabel>(window, "StatusTime")->text(), "2009/12/01 10:15:59.800");
    EXPECT_EQ(Find<QLabel>(window, "StatusFile")->text(), "1");
    EXPECT_TRUE(folder.Read("User.log")
                    .contains("_saves_AVI_from_2009/12/01 10:15:00_to_2009/12/01 10:15:59_of_Ch_3_"));
}

TEST_F(ExportWindowsTest, TheFolderTreeFollowsATypedFolder) {
    TAviForm window(site, folder.Path());
    window.show();
    auto* path = Find<QLineEdit>(window, "EditPath");
    auto* tree = Find<QTreeView>(window, "DirListBox");
    QDir(folder.Path()).mkpath("typed");
    path->setText(folder.Path("typed"));
    QTest::keyClick(path, Qt::Key_Return);
    const auto* folders = qobject_cast<const QFileSystemModel*>(tree->model());
    EXPECT_EQ(folders->filePath(tree->currentIndex()), folder.Path("typed"));
    path->setText(folder.Path("missing"));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(path->text(), folder.Path("missing"));
    EXPECT_EQ(folders->filePath(tree->currentIndex()), folder.Path("typed"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ExportWindowsTest, OffersOnlyRealDaysAndRefusesAnEmptyChoice) {
    TAviForm window(site, folder.Path());
    window.SetChannelAndTime(20, At("2008-01-31 10:15:20"));
    window.show();
    Choose(window, "StartMonth", "2");
    EXPECT_EQ(Find<QComboBox>(window, "StartDay")->currentText(), "29");
    Click(window, "BtnStart");
    Choose(window, "StartMonth", "1");
    Choose(window, "StartDay", "31");
    Choose(window, "EndSecond", "0");
    Click(window, "BtnStart");
    Box(window, 21).click();
    Click(window, "BtnStart");
    EXPECT_THAT(boxes.texts, ElementsAre("StartTime is late than EndTime, Please Retry",
                                         "StartTime is the same as EndTime, Please Retry",
                                         "There're no any Cameras be checked!!!"));
}

TEST_F(ExportWindowsTest, TheViewerPackageTakesFourOwnChannelsAndTheChosenAccount) {
    folder.Write(kViewerPackageName, "program");
    site.Store().EditCamera(2, [](sys_camera_set& camera) { camera.CameraType = CameraKind::Attached; });
    TRemoteExportForm window(site, *site.Store().Users(), folder.Path(), [] { return std::optional(2222); });
    window.SetServer("10.0.0.7", "none");
    window.show();
    Choose(window, "ComboAccount", "admin");
    Click(window, "BitBtnAllChecked");
    for (const int number : {1, 2, 3, 9, 36, 5})
        Box(window, number).click();
    Screenshot(window, "RemoteExportForm");

    Click(window, "BtnExport");
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_THAT(boxes.texts, ElementsAre("Reset All Checked", "Export successfully"));
    EXPECT_EQ(ReadViewerPackageBlock(folder.Path("Quickview.exe")),
              (ViewerPackageBlock{0b1'0000'0011 | 1ULL << 35, "10.0.0.7", 2222, "admin", "secret"}));
}

// The guest's password is known to nobody and the guest may not log in from a viewer, and while the
// recorder serves no viewer nobody can: such a viewer would only ever be rejected or find no server.
TEST_F(ExportWindowsTest, TheViewerPackageOffersAndTakesOnlyAnAccountThatMayLogIn) {
    folder.Write(kViewerPackageName, "program");
    std::optional<int> served = 2222;
    TRemoteExportForm window(site, *site.Store().Users(), folder.Path(), [&served] { return served; });
    window.SetServer("10.0.0.7", "2222");
    window.show();
    EXPECT_EQ(Find<QComboBox>(window, "ComboAccount")->currentText(), "admin");

    Choose(window, "ComboAccount", "guest");
    Click(window, "BtnExport");
    Choose(window, "ComboAccount", "admin");
    served.reset();
    Click(window, "BtnExport");
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_THAT(boxes.texts[0].toStdString(), testing::AllOf(testing::StartsWith("Export failed"),
                                                             testing::HasSubstr("\"guest\" may not log in")));
    EXPECT_THAT(boxes.texts[1].toStdString(),
                testing::AllOf(testing::StartsWith("Export failed"),
                               testing::HasSubstr("tick \"Enable Tele View Server\"")));
    EXPECT_FALSE(QFile::exists(folder.Path("Quickview.exe")));
}

// A viewer for another port reaches the recorder only through a router that forwards that port to it: the
// export asks, writes nothing on No, and on Yes writes the port as it was asked.
TEST_F(ExportWindowsTest, TheViewerPackageAsksBeforeItIsMadeForAPortThatServesNoViewer) {
    folder.Write(kViewerPackageName, "program");
    TRemoteExportForm window(site, *site.Store().Users(), folder.Path(), [] { return std::optional(2222); });
    window.SetServer("203.0.113.5", "8080");
    window.show();

    boxes.answer = QMessageBox::No;
    Click(window, "BtnExport");
    ASSERT_THAT(boxes.texts,
                ElementsAre("The recorder serves viewers on port 2222, not on port 8080. Export for "
                            "port 8080 all the same, for a router that forwards it to the recorder?"));
    EXPECT_EQ(boxes.captions.value(0), "Question");
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(folder.Path("Quickview.exe")));

    boxes.answer = QMessageBox::Yes;
    Click(window, "BtnExport");
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 3; }));
    EXPECT_EQ(boxes.texts[2], "Export successfully");
    EXPECT_EQ(ReadViewerPackageBlock(folder.Path("Quickview.exe")),
              (ViewerPackageBlock{0b1111, "203.0.113.5", 8080, "admin", "secret"}));
}

}  // namespace
}  // namespace kelvo::test
