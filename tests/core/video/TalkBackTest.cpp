#include "core/codec/AudioDecoder.h"
#include "core/optolink/sim/SimulatedCamera.h"
#include "core/video/camera/CCameraMpeg4.h"
#include "core/video/filter/LiveFeed.h"
#include "core/video/sound/CVornSoundOut.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

struct Speaker : CCameraImpl {
    int EnableTwoWayAudio(bool wanted) override {
        on = wanted && !busy;
        return busy ? -7 : 0;
    }
    int SendAudioOut(Bytes block) override {
        blocks.emplace_back(block.begin(), block.end());
        ++blockCount;
        return 0;
    }

    bool busy = false;
    bool on = false;
    std::vector<std::vector<uint8_t>> blocks;
    std::atomic<int> blockCount = 0;
};

class TalkBackTest : public testing::Test {
protected:
    std::shared_ptr<Speaker> speaker = std::make_shared<Speaker>();
    CCamera camera{[this](const sys_camera_set&, int) { return speaker; }, {}, 0};
    FakeSoundDevices devices;
    CVornSoundOut talkBack{camera, devices};
};

TEST_F(TalkBackTest, SendsWholeBlocksInTheFormatThatSuitsTheCamera) {
    const struct {
        AudioType cameraAudio;
        AudioFormat sent;
        size_t blockSamples, blockBytes;
    } cases[] = {
        {AudioType::Pcm, {AudioType::Pcm, 0, 8000}, 2048, 4096},
        {AudioType::G726, {AudioType::MuLaw, 0, 8000}, 1280, 1280},
        {AudioType::MsAdpcm, {AudioType::ImaAdpcmWav, 1, 16000}, 4082, 2048},
    };
    for (const auto& [cameraAudio, sent, blockSamples, blockBytes] : cases) {
        SCOPED_TRACE(int(cameraAudio));
        ASSERT_EQ(talkBack.Start(cameraAudio), TalkBackResult::Started);
        EXPECT_TRUE(speaker->on);
        for (size_t spoken = 0; spoken < 2 * blockSamples; spoken += 100)
            devices.Speak({{sent.sampleRate, sent.Channels()}, std::vector<int16_t>(100, 1000)});
        ASSERT_TRUE(WaitFor([&] { return speaker->blockCount == 2; }));
        talkBack.Stop();
        EXPECT_FALSE(speaker->on);
        EXPECT_EQ(devices.OpenStreams(), 0u);

        EXPECT_EQ(speaker->blocks.back().size(), blockBytes);
        const Pcm heard = AudioDecoder(sent).Decode(speaker->blocks.back());
        ASSERT_EQ(heard.samples.size(), blockSamples);
        EXPECT_NEAR(heard.samples.back(), 1000, 40);
        speaker->blockCount = 0;
    }
}

TEST_F(TalkBackTest, SaysWhyItCannotStartAndLeavesTheSpeakerOff) {
    EXPECT_EQ(talkBack.Start(AudioType::ALaw), TalkBackResult::UnsupportedAudioType);
    EXPECT_FALSE(speaker->on);
    devices.hasMicrophone = false;
    EXPECT_EQ(MicrophoneErrorText(talkBack.Start(AudioType::MuLaw)), "No waveIn device");
    EXPECT_FALSE(speaker->on);
    devices.hasMicrophone = speaker->busy = true;
    EXPECT_EQ(talkBack.Start(AudioType::MuLaw), TalkBackResult::CameraRefused);
    EXPECT_EQ(devices.OpenStreams(), 0u);
}

TEST(SimulatedCameraSoundTest, IsHeardAndHearsTalkBack) {
    const TempFolder folder;
    FakeSoundDevices devices;
    ProcThread pool(1);
    LiveFeed feed(pool, &devices);
    std::atomic<AudioType> cameraAudio = AudioType::None;
    const auto handler = [&](int, const FramePtr& frame) {
        if (const auto stream = StreamInfo::From(*frame))
            cameraAudio = stream->audio.type;
        feed.Push(frame);
    };
    optolink::Library library(folder.Path(), SystemClock());
    sys_camera_set settings{.EnableCam = true, .IP = "sim:size=320x240"};
    settings.RecAudio = true;
    CCamera camera(NetworkCameras(library, handler), settings, 0);
    camera.SetAudioEnable(settings);
    const auto isLoud = [](int16_t sample) { return sample > 500; };
    ASSERT_TRUE(WaitFor([&] { return std::ranges::any_of(devices.Listen(8000).samples, isLoud); }));

    CVornSoundOut talkBack(camera, devices);
    ASSERT_EQ(talkBack.Start(cameraAudio), TalkBackResult::Started);
    devices.Speak({{8000, 1}, std::vector<int16_t>(2048, 0x1111)});
    EXPECT_TRUE(
        WaitFor([&] { return library.Simulated(0)->TalkBackReceived() == QByteArray(4096, '\x11'); }));
}

}  // namespace
}  // namespace kelvo::test
