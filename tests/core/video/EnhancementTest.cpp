#include "core/video/display/Enhancement.h"

namespace kelvo::test {
namespace {

using Rgb = std::array<int, 3>;

// Seven pixels wide, so that a row is no multiple of four bytes.
Picture Filled(Rgb colour) {
    const Picture picture({7, 7}, PixelFormat::Rgb24);
    for (int y = 0; y < 7; ++y) {
        for (size_t byte = 0; byte < 21; ++byte)
            picture.PlaneAt(0).Row(y)[byte] = uint8_t(colour[byte % 3]);
    }
    return picture;
}

TEST(EnhancementTest, ChangesColours) {
    const struct {
        const char* what;
        Enhancement enhancement;
        Rgb before, after;
    } cases[] = {
        {"brightness", {.brightness = 50}, {0, 100, 250}, {50, 151, 255}},
        {"most contrast", {.contrast = 127}, {127, 128, 0}, {0, 255, 0}},
        {"least contrast", {.brightness = 90, .contrast = -128}, {0, 60, 255}, {128, 128, 128}},
        {"half a turn of hue", {.hue = 256}, {0, 0, 200}, {200, 200, 0}},
        {"a third of a turn back", {.hue = 43}, {200, 0, 0}, {0, 0, 200}},
        {"no saturation", {.saturation = 0}, {200, 100, 50}, {200, 200, 200}},
        {"double saturation", {.saturation = 200}, {200, 150, 150}, {200, 100, 100}},
        {"grey overrules saturation", {.saturation = 0, .grey = true}, {200, 100, 60}, {120, 120, 120}},
        {"negative", {.negative = true}, {200, 100, 0}, {55, 155, 255}},
        {"sharpness lifts a flat area", {.sharpness = 10}, {100, 100, 100}, {120, 120, 120}},
    };
    for (const auto& [what, enhancement, before, after] : cases) {
        Picture picture = Filled(before);
        EnhancePicture(picture, enhancement);
        const auto lastPixel = picture.PlaneAt(0).Row(6).last(3);
        for (size_t channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(lastPixel[channel], after[channel], enhancement.hue == 128 ? 1 : 6) << what;
    }
}

TEST(EnhancementTest, SmoothingSpreadsAPointAsFarAsAsked) {
    Picture picture = Filled({0, 0, 0});
    const auto row = picture.PlaneAt(0).Row(3);
    row[3 * 3] = 255;
    EnhancePicture(picture, {.smooth = 1});
    EXPECT_THAT((Rgb{row[1 * 3], row[2 * 3], row[3 * 3]}), testing::ElementsAre(0, 32, 64));
}

}  // namespace
}  // namespace kelvo::test
