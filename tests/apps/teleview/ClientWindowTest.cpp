#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/ChannelCounts.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Windows.h"
#include "ui/live/TLiveForm.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {
namespace {

// The client's live window on a recorder with two cameras, on a page of four panes.
class ClientWindowTest : public testing::Test {
protected:
    ClientWindowTest() {
        for (const int channel : {kFirst, kSecond})
            recorder.AddCamera(channel);
        recorder.Start();
        EXPECT_TRUE(site.Settings().UseLayoutFile(folder.Path(), skin.LiveAreaSize()));
        for (const int channel : {kFirst, kSecond}) {
            subscriptions.push_back(site.Live().Subscribe(channel, [this, channel](const FramePtr& frame) {
                if (frame->IsVideo())
                    frames.Add(channel);
            }));
        }
        skin.Dress(live);
        live.show();
        EXPECT_TRUE(site.Connect({kLoopbackAddress, recorder.port}, "admin", TestRecorder::kAdminPassword));
        EXPECT_TRUE(WaitFor([&] { return site.ChannelCount() == TestRecorder::kChannels; }));
        live.Grid().Choose(SplitKind::Split4);
    }

    static constexpr int kFirst = 1;
    static constexpr int kSecond = 2;
    RemoteRecorder recorder;
    RecorderClient client;
    TempFolder folder;
    RemoteSite site{client, folder.Path(), [] { return 0.f; }};
    Skin skin{QString(), {1024, 768}};
    FakeSoundDevices sound;
    ProcThread pool{2};
    LiveDesk desk{site, pool, sound};
    TLiveForm live{desk, false};
    std::vector<LiveSource::Subscription> subscriptions;
    ChannelCounts frames;
};

TEST_F(ClientWindowTest, TheRecorderSendsOnlyWhatAPaneShows) {
    EXPECT_GT(frames.While(kFirst, kSecond, 30), 20);
    EXPECT_TRUE(WaitFor([&] { return desk.Feeds().Filter(kFirst)->GetLastFrameTime() != FileTime{}; }));

    ASSERT_TRUE(live.Grid().Enlarge(kSecond));
    frames.While(kFirst, kSecond, 10);  // those on their way
    EXPECT_EQ(frames.While(kFirst, kSecond, 30), 0);

    live.Grid().Restore();
    EXPECT_GT(frames.While(kFirst, kSecond, 30), 20);
}

// The recorder tells a camera's PTZ support after the pane may have been chosen.
TEST_F(ClientWindowTest, ThePtzControlsOfAPaneChosenEarlyAppearWithTheAnswer) {
    live.Grid().Select(kFirst);
    auto* panel = Find(live, "PTZCtrlGroup");
    EXPECT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    EXPECT_NE(site.Live().Camera(kFirst).SupportsPTZ(), 0U);
}

TEST_F(ClientWindowTest, ListsRecordersInPlaceOfMessagesAndOffersNoLocalLogin) {
    emit site.Message("not for this list");
    EXPECT_EQ(live.LogList().count(), 0);
    EXPECT_EQ(live.findChild<QWidget*>("GroupBoxLogin"), nullptr);
}

}  // namespace
}  // namespace kelvo::test
