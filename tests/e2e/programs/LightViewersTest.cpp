#include <csignal>

#include <QStandardPaths>

#include "core/platform/Files.h"
#include "core/playback/export/ViewerPackage.h"
#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Paths.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

// Both light viewers, each the real program, on a real recorder with one camera.
class LightViewersTest : public testing::Test {
protected:
    LightViewersTest() { EXPECT_TRUE(recorder.RecordAndServe(recorderProcess, {cameras.Url()}, port)); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELVO_HOME", viewerHome.Path());
        screen.Use(environment);
        return environment;
    }

    RtspCameras cameras;
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    const uint16_t port = FreePort();
    Screen screen;
    const TempFolder viewerHome;
};

TEST_F(LightViewersTest, TheExportedViewerLogsInWithTheBlockAppendedToItself) {
    const QString program = viewerHome.Path("Quickview");
    ASSERT_TRUE(ExportViewerPackage(ProgramPath(kViewerPackageName), program,
                                    {0b1, "127.0.0.1", port, "admin", RecorderHome::kAdminPassword}));
    DrivenProgram viewer(program, {}, Environment(), viewerHome.Path("Quickview.err"));
    ASSERT_TRUE(viewer.Do("click BitBtnConnect"));
    EXPECT_TRUE(screen.ShowsPictures(viewer.Place("LiveShape"), "quickview-live"));
    EXPECT_EQ(viewer.Stop(), 0);
}

// The export as the recorder's System window offers it: only the address is set, to the loopback one.
TEST_F(LightViewersTest, TheViewerExportedWithItsDefaultsLogsIn) {
    RecorderHome home;
    home.RecordAlways({cameras.Url()});
    const uint16_t ownPort = FreePort();
    home.Serve(ownPort);
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(recorder.Do("click BitBtnLogin"));
    ASSERT_TRUE(recorder.Do("type UserCheck/LogName admin"));
    ASSERT_TRUE(recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(recorder.Do("click UserCheck/BitBtnOk"));
    ASSERT_TRUE(recorder.Do("click BitBtnSetup"));
    ASSERT_TRUE(recorder.Do("click BitBtnSystem"));
    ASSERT_TRUE(recorder.Do("click BtnExportLite"));
    EXPECT_EQ(recorder.Ask("text RemoteExportForm/ComboAccount"), "admin");
    const QString program = viewerHome.Path("Quickview");
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/EditIP 127.0.0.1"));
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/EditTarget " + program));
    if (const std::optional<QRect> place = recorder.Place("RemoteExportForm"))
        KeepPicture(screen.Grab(*place), "recorder-viewer-export");

    // The guest may not log in from a viewer, and nobody knows its password.
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/ComboAccount guest"));
    ASSERT_TRUE(recorder.Do("click RemoteExportForm/BtnExport"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"),  // in one line
              "Export failed The user \"guest\" may not log in from a viewer. Choose a user with the right "
              "Network.");
    if (const std::optional<QRect> box = recorder.Place("QMessageBox"))
        KeepPicture(screen.Grab(*box), "recorder-viewer-export-refused");
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_FALSE(QFile::exists(program));
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/ComboAccount admin"));

    // A port on which the recorder serves no viewer is asked about first; Enter answers No.
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/EditPort " + QString::number(ownPort + 1)));
    ASSERT_TRUE(recorder.Do("click RemoteExportForm/BtnExport"));
    EXPECT_EQ(
        recorder.Ask("text QMessageBox"),
        QString(
            "The recorder serves viewers on port %1, not on port %2. Export for port %2 all the same, for "
            "a router that forwards it to the recorder?")
            .arg(ownPort)
            .arg(ownPort + 1));
    if (const std::optional<QRect> box = recorder.Place("QMessageBox"))
        KeepPicture(screen.Grab(*box), "recorder-viewer-export-other-port");
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    ASSERT_TRUE(recorder.Do("type RemoteExportForm/EditPort " + QString::number(ownPort)));
    EXPECT_FALSE(QFile::exists(program));

    ASSERT_TRUE(recorder.Do("click RemoteExportForm/BtnExport"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"), "Export successfully");
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));

    DrivenProgram viewer(program, {}, Environment(), viewerHome.Path("Quickview.err"));
    ASSERT_TRUE(viewer.Do("click BitBtnConnect"));
    EXPECT_TRUE(screen.ShowsPictures(viewer.Place("LiveShape"), "quickview-exported-live"));
    EXPECT_EQ(viewer.Stop(), 0);
    EXPECT_EQ(recorder.Stop(), 0);
}

TEST_F(LightViewersTest, TheBrowserViewerTakesTheRecorderFromItsLinkAndTheLoginFromTheWindow) {
    DrivenProgram viewer("QuickviewX", {QString("quickviewx://127.0.0.1:%1?lang=0").arg(port)}, Environment(),
                         viewerHome.Path("QuickviewX.err"));
    EXPECT_EQ(viewer.Ask("text ConnectServerPanel"), QString("127.0.0.1:%1").arg(port));
    const std::optional<QRect> panes = viewer.Place("LiveShape");
    ASSERT_TRUE(panes);
    EXPECT_FALSE(ShowsTestPicture(screen.Grab(*panes))) << "connected by itself";
    ASSERT_TRUE(viewer.Do("type EditID admin"));
    ASSERT_TRUE(viewer.Do(QString("type EditPW ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(viewer.Do("click BitBtnConnect"));
    EXPECT_TRUE(screen.ShowsPictures(panes, "quickviewx-live"));
    EXPECT_EQ(viewer.Stop(), 0);
}

// A desktop other than the big two: the generic opener reads the handler's entry itself.
TEST_F(LightViewersTest, TheWebPagesLinkOpensTheBrowserViewerInAPlainDesktop) {
    const TempFolder user;
    QProcessEnvironment environment = Environment();
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                                "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DE"})
        environment.remove(desktop);
    environment.insert("HOME", user.Path());
    environment.insert("XDG_DATA_HOME", user.Path("data"));
    environment.insert("XDG_CONFIG_HOME", user.Path("config"));
    environment.insert("XDG_DATA_DIRS", user.Path("system"));

    // Registering needs no display: it is done from a console or over ssh too.
    QProcessEnvironment console = environment;
    console.remove("DISPLAY");
    console.remove("QT_QPA_PLATFORM");
    QProcess registering;
    registering.setProcessEnvironment(console);
    registering.start(ProgramPath("QuickviewX"), {"--register"});
    ASSERT_TRUE(registering.waitForFinished());
    ASSERT_EQ(registering.exitCode(), 0) << registering.readAllStandardError().toStdString();

    const QString opener = QStandardPaths::findExecutable("xdg-open");
    ASSERT_FALSE(opener.isEmpty()) << "xdg-utils is missing";
    const QString link = QString("quickviewx://127.0.0.1:%1?lang=0").arg(port);
    DrivenProgram browser(opener, {link}, environment, viewerHome.Path("xdg-open.err"));
    EXPECT_EQ(browser.Ask("text ConnectServerPanel"), QString("127.0.0.1:%1").arg(port));
    KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "quickviewx-opened");

    // The opener waits for the viewer, its child, and ends as the viewer does.
    const qint64 openerId = browser.Process().processId();
    const QString children = ReadFile(QString("/proc/%1/task/%1/children").arg(openerId)).value_or("");
    for (const QString& child : children.split(' ', Qt::SkipEmptyParts))
        ::kill(child.toInt(), SIGTERM);
    ASSERT_TRUE(browser.Process().waitForFinished());
    EXPECT_EQ(browser.Process().exitCode(), 0) << "the viewer stopped cleanly, and so did the opener";
}

}  // namespace
}  // namespace kelvo::test
