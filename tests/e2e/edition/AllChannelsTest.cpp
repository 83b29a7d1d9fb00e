#include "core/config/SettingsStore.h"
#include "core/remote/site/RemoteLive.h"
#include "core/storage/StorageSystem.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/support/ChannelCounts.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

using namespace VORN_NET;

constexpr auto kAllLimit = std::chrono::seconds(120);
constexpr int kPicturesEach = 2 * RtspCameras::kFrameRate;

// The recorder of this edition, 36 or 72 channels, with a camera on every one of them: it records them
// all and serves them all to one client at once.
TEST(AllChannelsTest, TheRecorderRecordsAndServesEveryChannelOfTheEdition) {
    const int channels = EditionChannels();
    RtspCameras cameras({.cameras = channels, .size = {176, 144}, .kilobitsPerSecond = 100});
    QStringList addresses;
    for (int camera = 0; camera < channels; ++camera)
        addresses << cameras.Url(camera);
    RecorderHome home;
    const uint16_t port = FreePort();
    StoppingProcess recorder;
    ASSERT_TRUE(home.RecordAndServe(recorder, addresses, port));

    RecorderClient client;
    CLogFileManager logs;
    RemoteLive live(client, logs);
    ChannelCounts pictures;
    std::vector<LiveSource::Subscription> subscriptions;
    for (int channel = 0; channel < channels; ++channel) {
        subscriptions.push_back(live.Subscribe(channel, [&pictures, channel](const FramePtr& frame) {
            if (frame->IsVideo())
                pictures.Add(channel);
        }));
    }
    const TempFolder clientFolder;
    ASSERT_TRUE(client.control.Connect({.recorder = {kLoopbackAddress, port},
                                        .user = "admin",
                                        .password = RecorderHome::kAdminPassword,
                                        .programName = "teleview",
                                        .mapFolder = clientFolder.Path("E_Map")}));
    ASSERT_TRUE(WaitFor([&] { return client.users.CurrentUser().User == "admin"; }));
    EXPECT_EQ(client.control.ChannelCount(), channels);
    for (int channel = 0; channel < channels; ++channel)
        live.SetChannelUse(channel, true, false);
    const auto starved = [&] {
        QStringList few;
        for (int channel = 0; channel < channels; ++channel) {
            if (pictures[channel] < kPicturesEach)
                few << QString::number(channel + 1);
        }
        return few;
    };
    EXPECT_TRUE(WaitFor([&] { return starved().isEmpty(); }, kAllLimit))
        << "Too few: " << starved().join(" ").toStdString();

    client.control.Disconnect();
    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
    const StorageSystem store({.channelCount = channels, .readOnly = true}, home.folder.Path());
    for (int channel = 0; channel < channels; ++channel)
        EXPECT_FALSE(store.GetRecordPeriods(channel, RecordKind::Video).empty()) << "channel " << channel + 1;
}

}  // namespace
}  // namespace kelvo::test
