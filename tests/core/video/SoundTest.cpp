#include <QProcess>

#include "core/foundation/Buzzer.h"
#include "core/video/sound/AlarmSound.h"
#include "core/video/sound/CVornSoundDev.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class SoundDevTest : public testing::Test {
protected:
    SoundDevTest() { device.Open({AudioType::Pcm, 0, 8000}); }

    // A frame of one sample.
    void Play(uint8_t sample) {
        device.Play(*FrameFactor::CreateFrame(FrameType::Audio, {}, std::vector<uint8_t>{sample, 0}), {});
    }

    FakeSoundDevices devices;
    CVornSoundDev device{devices};
};

TEST_F(SoundDevTest, AFullRingDropsFramesUntilEightHaveBeenPlayed) {
    for (uint8_t sample = 1; sample <= 11; ++sample)
        Play(sample);
    devices.Listen(7);
    Play(12);
    devices.Listen(1);
    Play(13);
    EXPECT_THAT(devices.Listen(99).samples, ElementsAre(9, 10, 13));
}

TEST_F(SoundDevTest, FollowsTheFormatAndLetsGoOfAnIdleLoudspeaker) {
    Play(1);
    EXPECT_FALSE(device.Open({}));
    EXPECT_THAT(devices.Listen(9).samples, ElementsAre(1));

    EXPECT_TRUE(device.Open({AudioType::PcmBigEndian, 0, 16000}));
    Play(1);
    EXPECT_THAT(devices.Listen(9), testing::FieldsAre(PcmFormat{16000, 1}, ElementsAre(256)));

    const auto later = device.CloseWhenIdle({});
    ASSERT_TRUE(later);
    EXPECT_EQ(devices.OpenStreams(), 1u);
    EXPECT_FALSE(device.CloseWhenIdle(*later));
    EXPECT_EQ(devices.OpenStreams(), 0u);
}

TEST_F(SoundDevTest, AResetDropsWhatWaitsButKeepsTheLoudspeaker) {
    for (uint8_t sample = 1; sample <= 11; ++sample)
        Play(sample);
    device.Reset();
    EXPECT_EQ(devices.OpenStreams(), 1u);
    EXPECT_TRUE(devices.Listen(9).samples.empty());
    Play(12);
    Play(13);
    EXPECT_THAT(devices.Listen(9).samples, ElementsAre(12, 13)) << "no longer full";
}

TEST(AlarmSoundTest, RepeatsABuzzerOrAFileUntilItIsStopped) {
    FakeSoundDevices devices;
    AlarmSound alarm(devices);
    const std::vector<int16_t> pattern = BeepAlarmPattern();
    alarm.PlayBuzzer(pattern);
    EXPECT_EQ(devices.Listen(pattern.size()).samples, pattern);
    const Pcm later = devices.Listen(kBuzzerSampleRate + pattern.size());
    EXPECT_FALSE(std::ranges::search(later.samples, pattern).empty());

    const TempFolder folder;
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                           "sine=437:r=8000:d=0.1", folder.Path("bell.wav")}),
              0);
    ASSERT_TRUE(alarm.PlayFile(folder.Path("bell.wav")));
    const Pcm round = devices.Listen(800);
    EXPECT_EQ(round.format, (PcmFormat{8000, 1}));
    EXPECT_EQ(devices.Listen(800).samples, round.samples);

    EXPECT_FALSE(alarm.PlayFile(folder.Path("missing.wav")));
    EXPECT_EQ(devices.OpenStreams(), 0u);
}

TEST(SystemSoundDevicesTest, AMachineWithoutSoundIsNoError) {
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    SystemSoundDevices devices;
    AlarmSound(devices).PlayBuzzer(BeepMotionPattern());
    EXPECT_FALSE(devices.HasSource());
}

}  // namespace
}  // namespace kelvo::test
