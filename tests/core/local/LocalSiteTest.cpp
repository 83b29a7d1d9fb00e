#include "tests/core/local/TestRecorder.h"
#include "tests/support/FrameLog.h"

namespace kelvo::test {
namespace {

TEST(LocalSite, ManualRecordingStoresWhatThePanesAreShown) {
    FrameLog shown;
    TestRecorder recorder;
    recorder.AddCamera(1);
    recorder.Start();
    EXPECT_EQ(recorder.Live().State(0).message, "No IPCam");
    const auto subscription = recorder.Live().Subscribe(1, std::bind_front(shown.Handler(), 1));

    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(1).recording && !shown.Video().empty(); }));
    EXPECT_EQ(shown.All().front()->type, FrameType::System);
    EXPECT_FALSE(recorder.site->Storage().GetRecordPeriods(1, RecordKind::Video).empty());
    EXPECT_GT(recorder.Live().BytesPerSecond(1), 0);

    recorder.Live().SetManualRecording(false);
    EXPECT_FALSE(recorder.Live().State(1).recording);
    recorder.site.reset();
    EXPECT_EQ(recorder.LogCount("User", "Emergency recordStart"), 1);
    EXPECT_EQ(recorder.LogCount("User", "Emergency recordStop"), 1);
    for (const char* line : {"Kelvo Vault startup", "Ch 02 - Connect", "Kelvo Vault shutdown"})
        EXPECT_EQ(recorder.LogCount("System", line), 1) << line;
}

TEST(LocalSite, LoginAndLogoutAreLoggedButTheAutomaticLogoutIsNot) {
    TestRecorder recorder;
    recorder.Start();
    LocalSite& site = *recorder.site;
    QStringList messages;
    QObject::connect(&site, &Site::Message, [&](const QString& line) { messages.append(line); });

    ASSERT_TRUE(site.Accounts().Login("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(site.Accounts().Save(site.Accounts().Table()));
    site.Logout();
    ASSERT_TRUE(site.Accounts().Login("admin", TestRecorder::kAdminPassword));
    site.AutoLogout();

    EXPECT_FALSE(site.IsLoggedIn());
    EXPECT_THAT(messages, testing::ElementsAre("admin@admin Login", "admin@admin Logout", "admin@admin Login",
                                               "Auto Logout"));
    EXPECT_EQ(recorder.LogCount("User", "admin@admin Login"), 2);
    EXPECT_EQ(recorder.LogCount("User", "Logout"), 1);
}

}  // namespace
}  // namespace kelvo::test
