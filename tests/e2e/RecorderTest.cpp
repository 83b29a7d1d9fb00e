#include <csignal>

#include <QProcess>

#include "core/config/SettingsStore.h"
#include "core/storage/StorageSystem.h"
#include "tests/support/Paths.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using testing::HasSubstr;

// The real program, without a screen, in a folder of its own.
class RecorderTest : public testing::Test {
protected:
    RecorderTest() {
        qputenv("KELVO_HOME", home.Path().toUtf8());
        qputenv("KELVO_ADMIN_PASSWORD", "secret");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void RecordAlways(const QString& address) {
        CLogFileManager logs;
        SettingsStore store(home.Path(), EditionChannels(), 1, logs);
        ASSERT_TRUE(store.Load());
        ASSERT_TRUE(store.SaveCameraSettings([&](CameraList& cameras) {
            cameras[0].EnableCam = true;
            cameras[0].IP = address;
            for (auto& hour : cameras[0].Scheduale.Modes)
                hour.fill(RecordMode::Normal);
        }));
    }

    static void Start(QProcess& program) { program.start(ProgramPath("recorder"), {}); }
    // Nothing when it crashes or hangs.
    static std::optional<int> ExitCode(QProcess& program) {
        const bool ended = program.waitForFinished() && program.exitStatus() == QProcess::NormalExit;
        return ended ? std::optional(program.exitCode()) : std::nullopt;
    }

    bool Logs(const char* text) {
        return WaitFor([&] { return home.Read("System.log").contains(text); });
    }

    TempFolder home;
    QProcess recorder;
};

TEST_F(RecorderTest, RecordsACameraReportsItsLossAndStopsOnASignal) {
    RtspCameras cameras;
    RecordAlways(cameras.Url());
    Start(recorder);
    ASSERT_TRUE(Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(
        WaitFor([&] { return !QDir(home.Path("Record")).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot); }));
    cameras.Freeze();
    EXPECT_TRUE(Logs("Ch 01 - Video Loss"));

    recorder.terminate();
    EXPECT_EQ(ExitCode(recorder), 0);
    EXPECT_TRUE(Logs("Kelvo Vault shutdown"));
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.Path());
    EXPECT_FALSE(store.GetRecordPeriods(0, RecordKind::Video).empty());
}

TEST_F(RecorderTest, ASecondStartLeavesTheFirstAlone) {
    Start(recorder);
    ASSERT_TRUE(Logs("Kelvo Vault startup"));
    QProcess second;
    Start(second);
    EXPECT_EQ(ExitCode(second), 0);
    EXPECT_THAT(second.readAllStandardError().toStdString(), HasSubstr("The program had executed already!!"));
    EXPECT_EQ(home.Read("System.log").count("startup"), 1);

    recorder.terminate();
    EXPECT_EQ(ExitCode(recorder), 0);
}

TEST_F(RecorderTest, AClosedTerminalIsACleanStop) {
    recorder.setChildProcessModifier([] { std::signal(SIGHUP, SIG_DFL); });
    Start(recorder);
    ASSERT_TRUE(Logs("Kelvo Vault startup"));
    kill(pid_t(recorder.processId()), SIGHUP);
    EXPECT_EQ(ExitCode(recorder), 0);
}

TEST_F(RecorderTest, AFailedStartSaysWhy) {
    qunsetenv("KELVO_ADMIN_PASSWORD");
    Start(recorder);
    EXPECT_EQ(ExitCode(recorder), 1);
    EXPECT_THAT(recorder.readAllStandardError().toStdString(), HasSubstr("Load database failed - "));
}

}  // namespace
}  // namespace kelvo::test
