#include <random>

#include "core/codec/VideoDecoder.h"
#include "core/codec/VideoEncoder.h"
#include "tests/support/Clips.h"

namespace kelvo::test {
namespace {

// Red on the left, blue on the right.
Picture TwoColours(QSize size) {
    const Picture picture(size, PixelFormat::Rgb32);
    QImage image = picture.AsImage();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, x < size.width() / 2 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    }
    return picture;
}

MATCHER_P3(LooksLike, red, green, blue, "") {
    *result_listener << std::hex << arg;
    return std::abs(qRed(arg) - red) < 8 && std::abs(qGreen(arg) - green) < 8 &&
           std::abs(qBlue(arg) - blue) < 8;
}

class VideoCodecTest : public testing::TestWithParam<VideoCodec> {};

INSTANTIATE_TEST_SUITE_P(Codecs, VideoCodecTest,
                         testing::Values(VideoCodec::H264, VideoCodec::Mpeg4, VideoCodec::MotionJpeg));

TEST_P(VideoCodecTest, EveryPictureComesBackAtOnceAndDecodingStartsAtAnyKeyFrame) {
    VideoEncoder encoder({.codec = GetParam(), .size = {176, 144}, .keyFrameInterval = 10});
    for (int index = 0; index < 12; ++index) {
        const bool forced = index == 11;
        const auto encoded = encoder.Encode(TwoColours({320, 240}), forced);
        ASSERT_TRUE(encoded) << index;
        EXPECT_EQ(encoded->keyFrame, index % 10 == 0 || forced || GetParam() == VideoCodec::MotionJpeg)
            << index;
        if (!encoded->keyFrame)
            continue;
        const Picture picture = VideoDecoder(GetParam()).Decode(encoded->data);
        ASSERT_EQ(picture.Size(), QSize(176, 144)) << index;
        const QImage image = Scaler().Scale(picture, {100, 50}, PixelFormat::Rgb32).AsImage();
        EXPECT_THAT(image.pixel(10, 25), LooksLike(200, 30, 30));
        EXPECT_THAT(image.pixel(99, 49), LooksLike(30, 30, 200));
    }
}

TEST_P(VideoCodecTest, DecoderRecoversFromDamageAtTheNextKeyFrame) {
    const Clip clip = MakeClip({.codec = GetParam(), .frameCount = 20, .gopLength = 5});
    VideoDecoder decoder(GetParam());
    std::mt19937 random(7);
    for (int round = 0; round < 10; ++round) {
        for (const FramePtr& frame : clip.frames) {
            std::vector damaged(frame->Data().begin(), frame->Data().end());
            damaged.resize(1 + random() % damaged.size());
            for (int flip = 0; flip < 5; ++flip)
                damaged[random() % std::min<size_t>(damaged.size(), 60)] = uint8_t(random());
            Scaler().Scale(decoder.Decode(damaged), {64, 48}, PixelFormat::Rgb32);
        }
        decoder.Decode({});
        decoder.Flush();
        for (const FramePtr& frame : clip.frames)
            ASSERT_EQ(decoder.Decode(frame->Data()).Size(), QSize(320, 240)) << round;
    }
}

TEST(ScalerTest, ScalesAPartAndFillsEveryColumnOfOddSizes) {
    Scaler scaler;
    const Picture planar = scaler.Scale(TwoColours({102, 62}), {102, 62}, PixelFormat::Yuv420);
    for (const QSize size : {QSize(1, 1), QSize(33, 21), QSize(45, 30), QSize(301, 7)}) {
        const QImage image = scaler.Scale(planar, {57, 31, 45, 30}, size, PixelFormat::Rgb32).AsImage();
        EXPECT_THAT(image.pixel(0, 0), LooksLike(30, 30, 200)) << size.width();
        EXPECT_THAT(image.pixel(image.rect().bottomRight()), LooksLike(30, 30, 200)) << size.width();
    }
    const QImage mirrored = scaler.Scale(planar.Turned(false, true), {50, 30}, PixelFormat::Rgb32).AsImage();
    EXPECT_THAT(mirrored.pixel(0, 0), LooksLike(30, 30, 200));
    EXPECT_FALSE(scaler.Scale(planar, {200, 0, 10, 10}, {10, 10}, PixelFormat::Rgb32));
}

}  // namespace
}  // namespace kelvo::test
