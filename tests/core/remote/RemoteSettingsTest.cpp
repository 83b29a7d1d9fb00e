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

}  // namespace
}  // namespace kelvo::test
