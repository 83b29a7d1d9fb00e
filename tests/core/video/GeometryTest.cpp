#include "core/video/display/Masks.h"
#include "core/video/display/View.h"
#include "core/video/filter/DetectGeometry.h"

namespace kelvo::test {
namespace {

TEST(GeometryTest, PlacesThePictureInItsWindow) {
    const QSize picture(704, 576);
    const QRect whole(QPoint(), picture);
    const SourceRect quarter{{352, 288}, {176, 144, 176, 144}};
    const struct {
        const char* what;
        View view;
        bool borderCrop;
        QRect source, destination;
    } cases[] = {
        {"stretched", {{300, 100}}, false, whole, {0, 0, 300, 100}},
        {"actual size", {{1024, 768}, true}, false, whole, {160, 96, 704, 576}},
        {"too low for actual size", {{1024, 500}, true}, false, whole, {0, 0, 1024, 500}},
        {"aspect", {{1000, 288}, false, true}, false, whole, {324, 0, 352, 288}},
        {"zoom", {{9, 9}, false, false, quarter}, false, {352, 288, 352, 288}, {0, 0, 9, 9}},
        {"zoom inside the border", {{9, 9}, false, false, quarter}, true, {354, 291, 340, 281}, {0, 0, 9, 9}},
        {"zoom beyond the edges",
         {{9, 9}, false, false, {{352, 288}, {-5, 144, 900, 900}}},
         false,
         {0, 288, 704, 288},
         {0, 0, 9, 9}},
        {"empty zoom", {{9, 9}, false, false, {{352, 288}, {10, 10, 0, 0}}}, false, whole, {0, 0, 9, 9}},
    };
    for (const auto& [what, view, borderCrop, source, destination] : cases) {
        const Placement placement = Place(view, picture, borderCrop);
        EXPECT_EQ(placement.source, source) << what;
        EXPECT_EQ(placement.destination, destination) << what;
    }
}

TEST(GeometryTest, MasksEndBeforeTheirRightAndBottomEdgesAndStayInsideThePicture) {
    const struct {
        SwitchedArea mask;
        QSize picture;
        std::vector<QRect> pixels;
    } cases[] = {
        {{true, {10, 20, 30, 40}}, {640, 480}, {{QPoint(20, 40), QPoint(59, 79)}}},
        {{true, {0, 0, 160, 120}}, {32, 24}, {{0, 0, 16, 12}}},
        {{true, {0, 0, 20, 15}}, {32, 24}, {{0, 0, 2, 1}}},
        {{true, {0, 0, 9, 9}}, {32, 24}, {}},
        {{true, {300, 200, 320, 240}}, {640, 480}, {{QPoint(600, 400), QPoint(639, 479)}}},
        {{true, {INT_MIN, -5, INT_MAX, 999}}, {640, 480}, {{0, 0, 640, 480}}},
        {{true, {400, 0, 500, 240}}, {640, 480}, {}},
        {{true, {10, 20, 10, 40}}, {640, 480}, {}},
        {{true, {30, 40, 10, 20}}, {640, 480}, {}},
        {{false, {10, 20, 30, 40}}, {640, 480}, {}},
    };
    for (const auto& [mask, picture, pixels] : cases)
        EXPECT_EQ(MaskRects({mask}, picture), pixels)
            << mask.Rect.Left << "," << mask.Rect.Right << " on " << picture.width();
}

TEST(GeometryTest, DetectionsAreScaledForTheDetectorsAndShownOnTheGrid) {
    DetectionMap settings;
    settings[DetectType::Boundary].Lines = {
        {{80, 60, 240, 180, 1}, {}, {10, 10, 10, 50}, {50, 10, 10, 10}, {110, 10, 20, 100}}};
    settings[DetectType::Counting].Lines[3] = {1, 2, 3, 4};
    settings[DetectType::MissingObj].Areas[2] = {32, 24, 160, 120};

    const DetectionMap scaled = ScaleDetections(settings, {640, 480});
    const auto& lines = scaled.at(DetectType::Boundary).Lines;
    EXPECT_THAT(lines[0], testing::FieldsAre(160, 120, 480, 360, 1, testing::DoubleNear(0.3524, 1e-4)));
    EXPECT_EQ(lines[2].angle, 0.5);
    EXPECT_EQ(lines[3].angle, 0.75);
    EXPECT_NEAR(lines[4].angle, 0.625, 1e-6);
    EXPECT_EQ(scaled.at(DetectType::MissingObj).Areas[2], (AreaRect{64, 48, 320, 240}));

    const OSDParam overlay = DetectOverlay(settings);
    EXPECT_EQ(overlay.lines->size(), 4u);
    EXPECT_EQ(overlay.linePairs, (std::vector<line_info>{{}, {1, 2, 3, 4}}));

    settings[DetectType::Counting].Lines = {};
    EXPECT_FALSE(ScaleDetections(settings, {640, 480}).at(DetectType::Counting).Enable);
}

}  // namespace
}  // namespace kelvo::test
