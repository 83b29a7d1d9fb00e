#include "core/video/display/CDDrawer.h"

namespace kelvo::test {
namespace {

class Window : public DisplayTarget {
public:
    void Present(ShownPicture picture) override { shown = std::move(picture); }
    ShownPicture shown;
};

// Left half at the darkest level of its range, right half at the brightest, no colour.
Picture BlackAndWhite(PixelFormat format, QSize size) {
    const bool fullRange = format == PixelFormat::Yuv420Full;
    const Picture picture(size, format);
    for (int index = 0; index < picture.PlaneCount(); ++index) {
        const Plane plane = picture.PlaneAt(index);
        for (int y = 0; y < plane.height; ++y) {
            const auto row = plane.Row(y);
            for (int x = 0; x < plane.width; ++x) {
                const bool white = x >= plane.width / 2;
                row[x] = index > 0 ? 128 : white ? (fullRange ? 255 : 235) : (fullRange ? 0 : 16);
            }
        }
    }
    return picture;
}

// Both ranges, shrunk and at their own size, come out black and white, not grey.
TEST(DrawerTest, KeepsBlackAndWhiteOfEitherRangeAtAnySize) {
    constexpr QSize kPicture(128, 96);
    for (const PixelFormat format : {PixelFormat::Yuv420, PixelFormat::Yuv420Full}) {
        for (const QSize area : {QSize(100, 75), kPicture}) {
            SCOPED_TRACE(testing::Message()
                         << (format == PixelFormat::Yuv420 ? "video range " : "full range ") << area.width());
            CDDrawer drawer;
            Window window;
            drawer.AddTarget(window, {area});
            drawer.Render({BlackAndWhite(format, kPicture), FileTime()}, {});
            const QImage& image = window.shown.image;
            ASSERT_EQ(image.size(), area);
            const int middle = area.height() / 2;
            EXPECT_LE(qGray(image.pixel(2, middle)), 2);
            EXPECT_GE(qGray(image.pixel(area.width() - 3, middle)), 253);
        }
    }
}

}  // namespace
}  // namespace kelvo::test
