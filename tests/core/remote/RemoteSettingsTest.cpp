#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

constexpr int kCamera = 2;

class RemoteSettingsTest : public testing::Test {
protected:
    RemoteSettingsTest() {
        recorder.AddCamera(kCamera);
        recorder.Store().EditCamera(kCamera, [](sys_camera_set& camera) { camera.Tag = "Gate"; });
        recorder.Store().EditSystem([](system_configure& system) { system.SiteName = "North"; });
        recorder.Start();
    }

    RemoteSettings& Settings() { return client.settings; }

    RemoteRecorder recorder;
    RecorderClient client;
};

TEST_F(RemoteSettingsTest, ShowsTheClientsDefaultsUntilARecorderHasAnswered) {
    EXPECT_EQ(Settings().System()->SiteName, "Remote Program");
    EXPECT_FALSE(Settings().System()->SystemLog);
    ASSERT_EQ(Settings().System()->ContactList.size(), 1u);
    EXPECT_EQ(Settings().System()->ContactList[0].SendInterval, 30);
    EXPECT_FALSE(Settings().Camera(kCamera)->EnableCam);

    const system_configure defaults = ClientDefaults(3);
    EXPECT_EQ(defaults.MonitorCount, 3);
    EXPECT_EQ(std::tie(defaults.LiveFormMon, defaults.PlayBackMon, defaults.EMapMon), std::tuple(2, 2, 2));
}

TEST_F(RemoteSettingsTest, TakesTheRecordersValuesAtConnectAndForgetsThemAtDisconnect) {
    SignalCount systemChanges(Settings(), &SettingsService::SystemChanged);
    std::set<int> changedChannels;
    QObject::connect(&Settings(), &SettingsService::CameraChanged,
                     [&](int channel) { changedChannels.insert(channel); });

    recorder.Connect(client);
    EXPECT_TRUE(WaitFor([&] { return Settings().System()->SiteName == "North"; }));
    EXPECT_TRUE(WaitFor([&] { return Settings().Camera(kCamera)->Tag == "Gate"; }));
    EXPECT_TRUE(Settings().Camera(kCamera)->EnableCam);
    EXPECT_EQ(Settings().StoredChannel(kCamera).camera.IP, recorder.Store().Camera(kCamera)->IP);
    EXPECT_GT(systemChanges.count, 0);
    EXPECT_TRUE(changedChannels.contains(kCamera));
    Settings().SaveZoom(kCamera, {.Enabled = true, .Ratio = 90});
    EXPECT_EQ(Settings().Camera(kCamera)->Zoom.Ratio, 90);

    // Nothing of one recorder may be shown for, or saved to, the next.
    client.control.Disconnect();
    EXPECT_EQ(Settings().Camera(kCamera)->Zoom, DigitalZoom{});
    EXPECT_EQ(Settings().System()->SiteName, "Remote Program");
    EXPECT_TRUE(Settings().Camera(kCamera)->Tag.isEmpty());
    EXPECT_FALSE(Settings().Camera(kCamera)->EnableCam);
}

// A pane swap must not send the client's defaults over the recorder's mail settings.
TEST_F(RemoteSettingsTest, LayoutsStayInTheClientsOwnFile) {
    recorder.Store().EditSystem([](system_configure& system) { system.SMTPServerHost = "mail.example"; });
    recorder.Connect(client);
    ASSERT_TRUE(Settings().UseLayoutFile(recorder.clientFolder.Path(), {1024, 768}));
    SplitLayoutList layouts = Settings().System()->SplitList;
    SplitLayoutEntry* four = LayoutOfKind(layouts, SplitKind::Split4);
    ASSERT_NE(four, nullptr);
    four->Tour = {1, "03020100"};

    EXPECT_TRUE(Outcome([&](auto done) { Settings().SaveSplitLayouts(layouts, done); }));
    EXPECT_EQ(LayoutOfKind(Settings().System()->SplitList, SplitKind::Split4)->Tour.TurnSet, "03020100");
    EXPECT_EQ(recorder.Store().System()->SMTPServerHost, "mail.example");
    EXPECT_TRUE(recorder.clientFolder.Read("ScreenSplitSet.ini").contains("03020100"));

    const auto edit = [](system_configure& system) {
        LayoutOfKind(system.SplitList, SplitKind::Split4)->Tour = {1, "00010203"};
        system.MinLive = true;
    };
    EXPECT_TRUE(Outcome([&](auto done) { Settings().SaveSystem(edit, done); }));
    EXPECT_TRUE(recorder.Store().System()->MinLive);
    EXPECT_EQ(recorder.Store().System()->SMTPServerHost, "mail.example");
    EXPECT_TRUE(recorder.clientFolder.Read("ScreenSplitSet.ini").contains("00010203"));
}

// The client's own logs stay off until a save has told it which ones the recorder keeps.
TEST_F(RemoteSettingsTest, ASaveSwitchesTheClientsLogsAsTheRecorders) {
    TempFolder folder;
    CLogFileManager logs;
    for (const LogKind kind : {LogKind::System, LogKind::User})
        logs.AddLogFile(kind, folder.Path(), QString::number(int(kind)), kLogSizeLimit, false);
    Settings().UseLogs(logs);
    recorder.Store().EditSystem(
        [](system_configure& system) { system.SystemLog = false, system.UserLog = true; });
    recorder.Connect(client);

    EXPECT_TRUE(Outcome([&](auto done) {
        Settings().SaveSystem([](system_configure& system) { system.MinLive = true; }, done);
    }));
    logs.WriteLog(LogKind::System, "unseen");
    logs.WriteLog(LogKind::User, "seen", "admin");
    EXPECT_TRUE(WaitFor([&] { return folder.Read("4.log").contains("seen"); }));
    EXPECT_FALSE(folder.Read("1.log").contains("unseen"));
}

}  // namespace
}  // namespace kelvo::test
