#include <QStandardPaths>

#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Paths.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

QProcessEnvironment OnScreen(QProcessEnvironment environment, const Screen& screen) {
    screen.Use(environment);
    return environment;
}

TEST(CameraToolTest, EditsTheSettingsOfAStoppedRecorder) {
    const RecorderHome recorder;
    recorder.RecordAlways({"rtsp://127.0.0.1:9/cam1"});
    ASSERT_FALSE(recorder.Cameras()[1].EnableCam);
    const Screen screen;
    {
        DrivenProgram tool("lensmate", {}, OnScreen(recorder.Environment(), screen),
                           recorder.folder.Path("lensmate.err"));
        ASSERT_TRUE(tool.Do("click ChannelGrid 1"));  // the switch of channel 2
        ASSERT_TRUE(tool.Do("click BtnSave"));
        EXPECT_EQ(tool.Ask("text QMessageBox"), "Saved successfully");
        EXPECT_EQ(tool.Stop(), 0);
    }
    const CameraList cameras = recorder.Cameras();
    EXPECT_TRUE(cameras[0].EnableCam);
    EXPECT_TRUE(cameras[1].EnableCam);
    EXPECT_FALSE(cameras[2].EnableCam);
}

// The player finds what is mounted below /media. Such a mount needs a mount namespace of the test's own,
// which an ordinary user gets within a user namespace.
TEST(CardViewTest, PlaysAClipFromACardMountedBelowMedia) {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty() ||
        QProcess::execute(unshare, {"-rm", "mount", "-t", "tmpfs", "none", "/media"}) != 0)
        GTEST_SKIP() << "This system gives no mount namespace of one's own.";

    const TempFolder card;
    const QString clip = card.Write("20101201/120000m.avi", "");
    ASSERT_EQ(
        QProcess::execute("ffmpeg", QString("-nostdin -v error -y -f lavfi -i testsrc2=s=352x240:r=25:d=4 "
                                            "-c:v mpeg4 -q:v 2 -g 25 -f avi")
                                            .split(' ')
                                        << clip),
        0);
    const QString mountAndRun =
        "mount -t tmpfs none /media && mkdir /media/card && mount --bind \"$1\" /media/card"
        " && exec \"$2\"";
    const Screen screen;
    DrivenProgram player(
        unshare, {"-rm", "sh", "-c", mountAndRun, "sh", card.Path(), ProgramPath("cardview")},
        OnScreen(QProcessEnvironment::systemEnvironment(), screen), card.Path("cardview.err"));
    EXPECT_TRUE(WaitFor([&] { return player.Ask("rows StringGridList") == "1"; }));
    ASSERT_TRUE(player.Do("click StringGridList 0"));
    ASSERT_TRUE(player.Do("click BtnPlay"));
    EXPECT_TRUE(screen.ShowsPictures(player.Place("ImageViewer"), "cardview"));
    EXPECT_EQ(player.Stop(), 0);
}

}  // namespace
}  // namespace kelvo::test
