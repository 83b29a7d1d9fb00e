#include "core/video/decode/Reencoder.h"
#include "core/video/decode/Snapshot.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

TEST(SnapshotTest, AGroupOfPicturesGivesItsLastPictureUpright) {
    const Clip clip = QuartersClip({.frameCount = 5});
    const struct {
        int widthSign, heightSign;
        Qt::GlobalColor topLeft;
    } cases[] = {{1, 1, Qt::red}, {-1, 1, Qt::green}, {1, -1, Qt::blue}, {-1, -1, Qt::white}};
    for (const auto& [widthSign, heightSign, topLeft] : cases) {
        StreamInfo stream = clip.info;
        stream.width *= widthSign;
        stream.height *= heightSign;
        EXPECT_THAT(DecodeGopToBitmap(clip.frames, stream).pixel(0, 0), LooksLike(topLeft));
    }
    EXPECT_TRUE(DecodeGopToBitmap(std::span(clip.frames).subspan(1), clip.info).isNull());
}

TEST(SnapshotTest, SavesAJpegWithBothCaptionsOrSaysWhyNot) {
    const TempFolder folder;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(SaveCaptionedJpeg(image, folder.Path("a.jpg"), {"Gate", "12:00:00"}, 80));

    const QImage saved(folder.Path("a.jpg"));
    const auto hasText = [&](int left) {
        for (int x = left; x < left + 100; ++x) {
            if (qRed(saved.pixel(x, 20)) > 180)
                return true;
        }
        return false;
    };
    EXPECT_THAT((std::array{hasText(0), hasText(270), hasText(540)}),
                testing::ElementsAre(true, false, true));
    EXPECT_FALSE(SaveCaptionedJpeg(image, folder.Path("missing/a.jpg"), {}, 80));
    EXPECT_FALSE(SaveCaptionedJpeg({}, folder.Path("b.jpg"), {}, 80));
    EXPECT_FALSE(folder.Has("b.jpg"));
}

TEST(ReencoderTest, TurnsMasksAndStampsAndKeepsItsSizeWhenTheStreamChanges) {
    Reencoder reencoder({.masks = {{{true, {240, 180, 999, 999}}}}, .stampTime = true});
    VideoDecoder player(VideoCodec::Mpeg4);
    for (Clip clip : {QuartersClip({.frameCount = 3}),
                      QuartersClip({.codec = VideoCodec::MotionJpeg, .size = {704, 576}, .frameCount = 3})}) {
        clip.info.height = -clip.info.height;
        reencoder.Open(clip.info);
        QImage image;
        for (const FramePtr& frame : clip.frames) {
            ASSERT_TRUE(reencoder.Push(*frame));
            const auto encoded = reencoder.Next();
            ASSERT_TRUE(encoded);
            image = ToBitmap(player.Decode(encoded->data));
        }
        ASSERT_EQ(image.size(), QSize(320, 240));
        EXPECT_THAT(image.pixel(80, 80), LooksLike(Qt::blue));
        EXPECT_THAT(image.pixel(200, 200), LooksLike(Qt::green));
        EXPECT_THAT(image.pixel(319, 239), LooksLike(Qt::black));

        int stampedPixels = 0;
        for (int x = 0; x < 150; ++x)
            stampedPixels += qRed(image.pixel(x, 12)) > 100;
        EXPECT_GT(stampedPixels, 20);
    }
}

}  // namespace
}  // namespace kelvo::test
