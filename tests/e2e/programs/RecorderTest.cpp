#include <csignal>

#include "core/config/SettingsStore.h"
#include "core/storage/StorageSystem.h"
#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Paths.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using testing::HasSubstr;

// The real program, without a screen, in a folder of its own.
class RecorderTest : public testing::Test {
protected:
    RecorderHome home;
    StoppingProcess recorder;
};

TEST_F(RecorderTest, RecordsACameraReportsItsLossAndStopsOnASignal) {
    RtspCameras cameras;
    home.RecordAlways({cameras.Url()});
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(WaitFor(
        [&] { return !QDir(home.folder.Path("Record")).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot); }));
    cameras.Freeze();
    EXPECT_TRUE(home.Logs("Ch 01 - Video Loss"));

    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_TRUE(home.Logs("Kelvo Vault shutdown"));
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    EXPECT_FALSE(store.GetRecordPeriods(0, RecordKind::Video).empty());
}

TEST_F(RecorderTest, ASecondStartLeavesTheFirstAlone) {
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Kelvo Vault startup"));
    QProcess second;
    second.setProcessEnvironment(home.Environment());
    second.start(recorder.program(), {});
    EXPECT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_THAT(second.readAllStandardError().toStdString(), HasSubstr("The program had executed already!!"));
    EXPECT_EQ(home.folder.Read("System.log").count("startup"), 1);

    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
}

TEST_F(RecorderTest, AClosedTerminalIsACleanStop) {
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Kelvo Vault startup"));
    kill(pid_t(recorder.processId()), SIGHUP);
    EXPECT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
}

TEST_F(RecorderTest, AFailedStartSaysWhy) {
    QProcessEnvironment environment = home.Environment();
    environment.remove("KELVO_ADMIN_PASSWORD");
    recorder.setProcessEnvironment(environment);
    recorder.start(ProgramPath("recorder"), {});
    EXPECT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitCode(), 1);
    EXPECT_THAT(recorder.readAllStandardError().toStdString(), HasSubstr("Load database failed - "));
}

bool LooksLikeABox(const QImage& picture) {
    qsizetype light = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            light += QColor(picture.pixel(x, y)).lightness() > 200;
    }
    return light > picture.width() * picture.height() / 2;
}

// A window manager keeps a window that fills the screen above all others while it has the focus, and the
// live window comes to the front after the start has found what it warns of.
TEST(RecorderOnADesktopTest, AWarningOfTheStartOpensAboveTheLiveWindow) {
    Screen screen;
    screen.StartWindowManager();
    RecorderHome home;
    const RawListener taken;
    home.EditSystem([&](system_configure& system) {
        system.WebServer = system.HTTPServer = true;
        system.ServerPort = FreePort();
        system.HTTPServerPort = taken.Port();
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(recorder.Place("BitBtnSetup"));
    const std::optional<QRect> box = recorder.Place("QMessageBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              QString("Port %1 has been used already, please set another port.").arg(taken.Port()));
    EXPECT_TRUE(WaitFor([&] { return LooksLikeABox(screen.Grab(*box)); }));
    KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "recorder-start-warning");
    EXPECT_EQ(recorder.Stop(), 0);
}

// The windows are drawn for 1024 x 768 at least: on a smaller screen the start ends after its box.
TEST(RecorderOnADesktopTest, AScreenBelowTheBaseSizeEndsTheStartAfterItsBox) {
    const Screen screen({800, 600});
    RecorderHome home;
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(recorder.Place("QMessageBox"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              "The minimum resolution is 1024*768. Please adjust and retry.");
    KeepPicture(screen.Grab({0, 0, 800, 600}), "recorder-small-screen");
    EXPECT_THAT(recorder.Ask("names").value_or("").toStdString(), testing::Not(HasSubstr("BitBtn")));
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_TRUE(recorder.Process().waitForFinished());
    EXPECT_EQ(recorder.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.Process().exitCode(), 0);
    EXPECT_FALSE(home.folder.Read("System.log").contains("startup"));
}

}  // namespace
}  // namespace kelvo::test
