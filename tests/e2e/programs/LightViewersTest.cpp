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

}  // namespace
}  // namespace kelvo::test
