#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/FakeSoundDevices.h"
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
                    ++frames.at(channel);
            }));
        }
        skin.Dress(live);
        live.show();
        EXPECT_TRUE(site.Connect({kLoopbackAddress, recorder.port}, "admin", TestRecorder::kAdminPassword));
        EXPECT_TRUE(WaitFor([&] { return site.ChannelCount() == TestRecorder::kChannels; }));
        live.Grid().Choose(SplitKind::Split4);
    }

    // The frames that come for `channel` while `clock` gets `count` more.
    int FramesWhile(int channel, int clock, int count) {
        const int start = frames[channel];
        const int until = frames[clock] + count;
        EXPECT_TRUE(WaitFor([&] { return frames[clock] >= until; }));
        return frames[channel] - start;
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
    std::array<std::atomic<int>, kMaxChannels> frames{};
};

TEST_F(ClientWindowTest, TheRecorderSendsOnlyWhatAPaneShows) {
    EXPECT_GT(FramesWhile(kFirst, kSecond, 30), 20);
    EXPECT_TRUE(WaitFor([&] { return desk.Feeds().Filter(kFirst)->GetLastFrameTime() != FileTime{}; }));

    ASSERT_TRUE(live.Grid().Enlarge(kSecond));
    FramesWhile(kFirst, kSecond, 10);  // those on their way
    EXPECT_EQ(FramesWhile(kFirst, kSecond, 30), 0);

    live.Grid().Restore();
    EXPECT_GT(FramesWhile(kFirst, kSecond, 30), 20);
}

TEST_F(ClientWindowTest, ListsRecordersInPlaceOfMessagesAndOffersNoLocalLogin) {
    emit site.Message("not for this list");
    EXPECT_EQ(live.LogList().count(), 0);
    EXPECT_EQ(live.findChild<QWidget*>("GroupBoxLogin"), nullptr);
}

}  // namespace
}  // namespace kelvo::test
