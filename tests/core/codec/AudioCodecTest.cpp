#include <QProcess>
#include <cmath>
#include <numbers>

#include "core/codec/AudioDecoder.h"
#include "core/codec/AudioEncoder.h"
#include "core/codec/WaveFile.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

constexpr int kToneHertz = 440;
constexpr int kAmplitude = 8000;

std::vector<int16_t> OneSecondOfTone(PcmFormat format) {
    std::vector<int16_t> samples;
    for (int i = 0; i < format.sampleRate; ++i) {
        const double phase = 2 * std::numbers::pi * kToneHertz * i / format.sampleRate;
        samples.insert(samples.end(), format.channels, int16_t(kAmplitude * std::sin(phase)));
    }
    return samples;
}

// The amplitude of the test tone in the second half of `pcm`, whatever its phase.
double ToneAmplitude(const Pcm& pcm) {
    const size_t length = pcm.samples.size() / pcm.format.channels / 2;
    double sine = 0;
    double cosine = 0;
    for (size_t i = length; i < 2 * length; ++i) {
        const double phase = 2 * std::numbers::pi * kToneHertz * double(i) / pcm.format.sampleRate;
        sine += pcm.samples[i * pcm.format.channels] * std::sin(phase);
        cosine += pcm.samples[i * pcm.format.channels] * std::cos(phase);
    }
    return 2 * std::hypot(sine, cosine) / double(length);
}

TEST(AudioCodecTest, AToneSurvivesEveryCodec) {
    const AudioFormat formats[] = {
        {AudioType::Pcm, 1, 16000},         {AudioType::MuLaw, 0, 8000},
        {AudioType::ALaw, 0, 8000},         {AudioType::Mp2, 1, 32000, 128000},
        {AudioType::MsAdpcm, 1, 8000},      {AudioType::ImaAdpcmWav, 1, 16000},
        {AudioType::G726, 0, 8000, 32000},  {AudioType::G726, 0, 8000, 24000},
        {AudioType::PcmBigEndian, 0, 8000}, {AudioType::Aac, 0, 16000, 48000},
    };
    for (const AudioFormat& format : formats) {
        SCOPED_TRACE(int(format.type));
        const PcmFormat pcmFormat{format.sampleRate, format.Channels()};
        AudioDecoder decoder(format);
        Pcm heard{pcmFormat, {}};
        for (const auto& block : AudioEncoder(format).Encode(OneSecondOfTone(pcmFormat))) {
            const Pcm pcm = decoder.Decode(block);
            ASSERT_EQ(pcm.format, pcmFormat);
            heard.samples.insert(heard.samples.end(), pcm.samples.begin(), pcm.samples.end());
        }
        ASSERT_GT(heard.samples.size(), 0.8 * format.sampleRate * format.Channels());
        EXPECT_NEAR(ToneAmplitude(heard), kAmplitude, kAmplitude / 10);
    }
}

TEST(AudioCodecTest, DecodesTheFormatsThatOnlyCamerasEncode) {
    std::vector<uint8_t> imaFrame(28 + 2052);
    std::fill_n(imaFrame.begin(), 28, 0xFF);  // as the start of a block this would be refused
    EXPECT_EQ(AudioDecoder({AudioType::ImaAdpcm, 0, 8000}).Decode(imaFrame).samples.size(), 4097u);

    std::vector<uint8_t> twoAmrFrames(64, 0x55);
    twoAmrFrames[0] = twoAmrFrames[32] = 0x3C;  // 12.2 kbit/s
    EXPECT_EQ(AudioDecoder({AudioType::AmrNb}).Decode(twoAmrFrames).samples.size(), 320u);
}

TEST(AudioCodecTest, ImpossibleFormatsStaySilent) {
    const AudioFormat formats[] = {
        {AudioType::None, 0, 8000},         {AudioType(4), 0, 8000},
        {AudioType::MuLaw, 0, 0},           {AudioType::Pcm, 0, -8000},
        {AudioType::Pcm, 1, 2'000'000'000},
    };
    for (const AudioFormat& format : formats)
        EXPECT_TRUE(AudioDecoder(format).Decode(std::vector<uint8_t>(160)).samples.empty())
            << int(format.type);
}

TEST(WaveFileTest, ReadsWaveFilesAndNothingElse) {
    const TempFolder folder;
    const QString path = folder.Path("alarm.wav");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                           "sine=440:r=11025:d=1", "-c:a", "pcm_u8", path}),
              0);
    const Pcm pcm = ReadWaveFile(path);
    EXPECT_EQ(pcm.format, (PcmFormat{11025, 1}));
    EXPECT_NEAR(ToneAmplitude(pcm), 4096, 400);

    for (const QString& other :
         {folder.Write("text.wav", "no sound"), folder.Path("missing.wav"), "concat:" + path})
        EXPECT_TRUE(ReadWaveFile(other).samples.empty());
}

}  // namespace
}  // namespace kelvo::test
