#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/ChannelCounts.h"

namespace kelvo::test {
namespace {

class RemoteSiteTest : public testing::Test {
protected:
    RemoteSiteTest() { recorder.Start(); }

    Status Connect(const QString& user, const QString& password) {
        return site.Connect({kLoopbackAddress, recorder.port}, user, password);
    }

    RemoteRecorder recorder;
    RecorderClient client;
    TempFolder folder;
    RemoteSite site{client, folder.Path(), [] { return 0.f; }};
};

TEST_F(RemoteSiteTest, GrantsNothingUntilTheRecorderHasToldTheLoginsRights) {
    recorder.AddUser("viewer", {});
    std::vector<VORN_NET::ClientState> failures;
    QObject::connect(&client.control, &CClientControl::AttemptFailed,
                     [&](VORN_NET::ClientState state) { failures.push_back(state); });
    ASSERT_TRUE(Connect("viewer", "wrong"));
    EXPECT_TRUE(WaitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), VORN_NET::ClientState::Rejected);
    EXPECT_FALSE(site.IsLoggedIn());
    EXPECT_FALSE(site.Require(Right::Control));

    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    EXPECT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));
    EXPECT_EQ(site.ChannelCount(), TestRecorder::kChannels);
    EXPECT_TRUE(site.IsConnected());
    EXPECT_TRUE(site.CurrentUser().Has(Right::Network));
    EXPECT_FALSE(site.Require(Right::Setting));

    site.Disconnect();
    EXPECT_FALSE(site.IsConnected());
    EXPECT_TRUE(WaitFor([&] { return !site.IsLoggedIn(); }));
}

TEST_F(RemoteSiteTest, TellsWhyTheRecorderHasThrownTheLoginOff) {
    recorder.AddUser("viewer", {});
    QStringList warnings;
    QObject::connect(&site, &Site::Warning, [&](const QString& text) { warnings << text; });
    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    ASSERT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));

    UserTable table = *recorder.Store().Users();
    table.back().Rights[Right::Search] = true;
    ASSERT_TRUE(recorder.site->Accounts().Save(table));
    EXPECT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }));
    EXPECT_EQ(warnings, QStringList{"Server deletes the connection."});
    EXPECT_FALSE(site.IsConnected());
}

// The record button's switches reach the recorder and the client's own user log, with the user's name.
TEST_F(RemoteSiteTest, EmergencyRecordingIsToldInTheUserLog) {
    site.Logs().EnableLog(LogKind::User, true);
    site.Live().SetManualRecording(true);

    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));
    site.Live().SetManualRecording(true);
    EXPECT_TRUE(WaitFor([&] { return recorder.Live().IsManualRecording(); }));
    site.Live().SetManualRecording(false);
    EXPECT_TRUE(WaitFor([&] { return !recorder.Live().IsManualRecording(); }));

    QList<QByteArray> lines = folder.Read("User.log").split('\n');
    lines.removeIf([](const QByteArray& line) { return !line.contains("Emergency"); });
    ASSERT_EQ(lines.size(), 2) << folder.Read("User.log").toStdString();
    EXPECT_TRUE(lines[0].trimmed().endsWith("- admin : Emergency recordStart")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].trimmed().endsWith("- admin : Emergency recordStop")) << lines[1].toStdString();
}

// A window that shows one channel alone still hears of motion and alarms on the others, which may pop
// them up; their pictures go no further than the connection.
// The settings do not follow the outputs that the client switches: a second look at them, as when the
// live window's panel shows again between two clicks, tells those switched, so the next click turns the
// clicked output over once more.
TEST_F(RemoteSiteTest, OutputsLookedAtAgainAreThoseThatTheClientSwitched) {
    constexpr int kCamera = 1;
    recorder.AddCamera(kCamera);
    recorder.site->ConnectCameras();
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(kCamera).message.isEmpty(); }));
    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] {
        return client.users.CurrentUser().User == "admin" && client.control.IsChannelConnected(kCamera);
    }));
    CCamera& camera = site.Live().Camera(kCamera);
    ASSERT_TRUE(WaitFor([&] { return camera.GetOutputCount() > 0; }));
    sys_camera_set outputs = *site.Settings().Camera(kCamera);
    outputs.OutputState[2] = true;
    std::optional<bool> taken;
    camera.SetOutputState(outputs, [&](bool ok) { taken = ok; });
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);

    sys_camera_set read = *site.Settings().Camera(kCamera);
    ASSERT_TRUE(camera.GetOutputState(read));
    EXPECT_EQ(read.OutputState, (std::array{false, false, true, false}));
}

TEST_F(RemoteSiteTest, EveryChannelsEventsComeWhicheverChannelsShow) {
    constexpr int kShown = 0;
    constexpr int kUnseen = 2;
    for (const int channel : {kShown, kUnseen})
        recorder.AddCamera(channel);
    recorder.Store().EditCamera(kUnseen, [](sys_camera_set& camera) { camera.Motion.Popup = true; });
    recorder.site->ConnectCameras();
    for (const int channel : {kShown, kUnseen})
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(channel).message.isEmpty(); }));
    ChannelCounts pictures;
    std::vector<LiveSource::Subscription> subscriptions;
    for (const int channel : {kShown, kUnseen}) {
        subscriptions.push_back(site.Live().Subscribe(channel, [&pictures, channel](const FramePtr& frame) {
            if (frame->IsVideo())
                pictures.Add(channel);
        }));
    }
    std::vector<ChannelEvent> alerts;
    QObject::connect(&site.Live(), &LiveSource::AlertDue,
                     [&](const ChannelEvent& event, const event_message&) { alerts.push_back(event); });
    ASSERT_TRUE(Connect("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return client.cameras.Camera(kUnseen)->Motion.Popup; }));
    site.Live().SetChannelUse(kShown, true, false);
    ASSERT_TRUE(WaitFor([&] { return pictures[kShown] > 0; }));

    recorder.Simulated(kUnseen)->SetMotion(true);
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].channel, kUnseen);
    EXPECT_EQ(alerts[0].kind, EventKind::Motion);
    EXPECT_TRUE(site.Live().State(kUnseen).motion);
    recorder.Simulated(kUnseen)->SetInput(1, true);
    EXPECT_TRUE(WaitFor([&] { return site.Live().State(kUnseen).alarmMark; }));
    EXPECT_EQ(pictures.While(kUnseen, kShown, 30), 0);

    // Shown, it gets its pictures; out of sight again, their events still come.
    site.Live().SetChannelUse(kUnseen, true, false);
    EXPECT_TRUE(WaitFor([&] { return pictures[kUnseen] > 0; }));
    site.Live().SetChannelUse(kUnseen, false, false);
    recorder.Simulated(kUnseen)->SetMotion(false);
    EXPECT_TRUE(WaitFor([&] { return !site.Live().State(kUnseen).motion; }));
    pictures.While(kUnseen, kShown, 10);  // those on their way
    EXPECT_EQ(pictures.While(kUnseen, kShown, 30), 0);
}

}  // namespace
}  // namespace kelvo::test
