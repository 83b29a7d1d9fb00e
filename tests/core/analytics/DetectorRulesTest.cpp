// The exact limits of the detectors and their parts, on clean pictures.

#include <opencv2/imgproc.hpp>

#include "core/analytics/detectors/DetectGenericMotion.h"
#include "core/analytics/detectors/DetectStillChange.h"
#include "core/analytics/detectors/DetectTampering.h"
#include "core/analytics/tracking/ForegroundModel.h"
#include "core/analytics/tracking/LineCrossing.h"
#include "tests/support/FakeClock.h"

namespace kelvo::test {
namespace {

constexpr QSize kSize(320, 240);
constexpr int kHuge = std::numeric_limits<int>::max();
const FileTime kStart = At("2009-01-13 12:00:00");

cv::Mat3b Grey(cv::Rect patch = {}, cv::Vec3b colour = {200, 200, 200}) {
    cv::Mat3b picture(kSize.height(), kSize.width(), cv::Vec3b(90, 90, 90));
    picture(patch) = colour;
    return picture;
}

ObjectInfo Square(QPoint centre, int radius = 5) {
    return {QRect(centre - QPoint(radius, radius), centre + QPoint(radius, radius)), centre};
}

TEST(GenericMotionTest, FiresAboveTheShareOfCellsThatTheSensitivityAllows) {
    const struct {
        const char* name;
        int sensitivity;
        AreaRect area;
        cv::Rect moving;
        bool fires;
    } cases[] = {
        {"8 of 100, in the last row", 5, {0, 0, 39, 39}, {8, 36, 32, 4}, true},
        {"7 of 100", 5, {0, 0, 39, 39}, {8, 36, 28, 4}, false},
        {"70 of 100", 1, {0, 0, 39, 39}, {0, 12, 40, 28}, true},
        {"60 of 100, sensitivity out of range", -kHuge, {0, 0, 39, 39}, {0, 0, 40, 24}, false},
        {"21 of all, everything out of range", kHuge, {-kHuge, -kHuge, kHuge, kHuge}, {0, 0, 84, 4}, true},
        {"20 of all", 10, {0, 0, 320, 240}, {0, 0, 80, 4}, false},
        {"area beside the picture", 10, {400, 0, 500, 100}, {0, 0, 320, 240}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetectGenericMotion detector(
            {{DetectType::NormalMotion, {.Sensitivity = c.sensitivity, .Areas = {c.area, c.area}}}}, kSize);
        const Receive_Detect_State& result = detector.GetResult(DetectType::NormalMotion);
        detector.Process(Grey(c.moving), kStart);
        EXPECT_FALSE(result.Detected);
        detector.Process(Grey(), kStart + 1s);
        EXPECT_EQ(result.Detected, c.fires);
        EXPECT_EQ(result.Rects, std::vector<rect_info>(c.fires, {c.area, 255}));
    }
}

class StillChangeTest : public testing::Test {
protected:
    StillChangeTest() {
        Show(Grey(), 0s);
        Show(Grey(), 1s);
    }

    bool Show(const cv::Mat3b& picture, Ticks later) {
        clock.Advance(later);
        return detector.Process(picture, clock.Now()) && result.Detected;
    }

    FakeClock clock;
    // Two areas of 2 x 2 cells.
    DetectStillChange detector{
        {{DetectType::ForeignObj, {.Areas = {{{40, 40, 47, 47}, {80, 40, 87, 47}}}}}}, kSize, clock, 100ms};
    const Receive_Detect_State& result = detector.GetResult(DetectType::ForeignObj);
    const cv::Mat3b object = Grey({30, 30, 70, 30});
};

TEST_F(StillChangeTest, SmallAreasFireTogetherDatedBackOnceAndLingerForHalfTheInterval) {
    EXPECT_FALSE(Show(object, 1s));  // it is not still yet
    EXPECT_FALSE(Show(object, 1s));
    EXPECT_FALSE(Show(object, 3000ms));
    ASSERT_TRUE(Show(object, 1ms));
    EXPECT_EQ(result.Rects, (std::vector<rect_info>{{{40, 40, 44, 44}, 255}, {{80, 40, 84, 44}, 255}}));
    EXPECT_EQ(result.Time, clock.Now() - 4s);
    EXPECT_TRUE(Show(Grey(), 1500ms));
    EXPECT_FALSE(Show(Grey(), 1ms));
}

TEST_F(StillChangeTest, RelearningForgetsSinceWhenCellsWereChanged) {
    Show(object, 1s);
    Show(object, 1s);
    detector.Reset();
    Show(Grey(), 1min);
    EXPECT_FALSE(Show(object, 1s));
    EXPECT_FALSE(Show(object, 1s));
}

TEST(TamperingTest, FindsTheEdgesThatCannyFinds) {
    cv::Mat3b picture(135, 241);
    cv::randu(picture, 0, 256);
    cv::resize(picture(cv::Rect(0, 0, 80, 50)).clone(), picture, picture.size());
    cv::Mat1b grey;
    cv::Mat1b expected;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    cv::Canny(grey, expected, EdgeFinder::kThreshold, EdgeFinder::kThreshold);
    ASSERT_GT(cv::countNonZero(expected), 1000);
    EXPECT_EQ(cv::countNonZero(EdgeFinder().Find(picture) != expected / 255), 0);
}

TEST(TamperingTest, StillSceneWithEdgesInOneCellIsNotRedirected) {
    DetectTampering detector({{DetectType::Redirection, {}}}, kSize);
    for (const Ticks later : {0s, 1s, 10s})
        detector.Process(Grey({42, 42, 4, 4}), kStart + later);
    EXPECT_FALSE(detector.GetResult(DetectType::Redirection).Detected);
}

class ForegroundModelTest : public testing::Test {
protected:
    ForegroundModelTest() { WarmUp(); }

    void WarmUp() {
        for (int i = 0; i < 30; ++i)
            ASSERT_FALSE(model.Update(Grey(), kStart));
    }

    bool Marks(cv::Vec3b colour, Ticks later = 0s) {
        EXPECT_TRUE(model.Update(Grey({10, 10, 20, 20}, colour), kStart + later));
        return model.Mask()(20, 20);
    }

    ForegroundModel model{{kSize.width(), kSize.height()}, 5};
};

TEST_F(ForegroundModelTest, ComparesRedAndGreenWithTheThreshold) {
    EXPECT_TRUE(Marks({121, 90, 90}));
    EXPECT_TRUE(Marks({90, 59, 90}));
    EXPECT_FALSE(Marks({120, 60, 255}));
}

TEST_F(ForegroundModelTest, AbsorbsWhatStaysForFifteenSecondsSinceTheLastRestart) {
    const cv::Vec3b white(255, 255, 255);
    EXPECT_TRUE(Marks(white));
    model.Restart();
    WarmUp();
    EXPECT_TRUE(Marks(white, 60s));
    EXPECT_TRUE(Marks(white, 75s));
    EXPECT_FALSE(Marks(white, 75s + 1ms));
    EXPECT_FALSE(Marks(white, 76s));
}

TEST(ObjectLabellerTest, JoinsCornersAndDropsSmallObjectsAndTheBorder) {
    cv::Mat1b mask(60, 80, uint8_t(0));
    for (const cv::Rect part : {cv::Rect(0, 0, 11, 11), {30, 20, 10, 10}, {29, 30, 1, 1}})
        mask(part) = 1;
    ObjectLabeller labeller;
    const auto objects = labeller.LabelObjects(mask, 100);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].box, QRect(29, 20, 11, 11));
    EXPECT_EQ(objects[0].centre, QPoint(34, 24));
    EXPECT_EQ(cv::countNonZero(mask), 101);
}

TEST(ObjectTrackerTest, FollowsAFastObjectByPredictionThroughTwoMisses) {
    ObjectTracker tracker(200);
    const auto see = [&](int x) { tracker.TrackObjects(std::array{Square({x, 50})}); };
    // From 15 pixels on, a step is out of reach of the last position.
    for (const int x : {0, 14, 32, 54, 80})
        see(x);
    tracker.TrackObjects({});
    tracker.TrackObjects({});
    see(102);
    ASSERT_EQ(tracker.Tracks().size(), 1u);
    EXPECT_EQ(tracker.Tracks()[0].path.size(), 6u);

    see(102 + 23 + 15);
    ASSERT_EQ(tracker.Tracks().size(), 2u);
    tracker.TrackObjects({});
    tracker.TrackObjects({});
    ASSERT_EQ(tracker.Tracks().size(), 1u);
    EXPECT_EQ(tracker.Tracks()[0].number, 1);
}

TEST(LineCrossingTest, OnBothLinesAtOnceTheStepDecides) {
    const cv::Mat1b mask(240, 320, 1);
    const line_info left{100, 0, 100, 239};
    const line_info right{110, 0, 110, 239};
    const line_info top{0, 100, 319, 100};
    const line_info bottom{0, 110, 319, 110};
    const struct {
        line_info first, second;
        QPoint from, to;
        std::optional<Passage> passage;
    } cases[] = {
        {left, right, {97, 50}, {103, 50}, Passage::Out},
        {left, right, {113, 50}, {107, 52}, Passage::In},
        {top, bottom, {50, 97}, {50, 103}, Passage::Out},
        {left, right, {103, 50}, {106, 50}, std::nullopt},
        {{-kHuge, -kHuge, kHuge, kHuge}, {}, {97, 100}, {103, 100}, std::nullopt},
    };
    for (const auto& c : cases) {
        Tracker track{.box = Square(c.to, 20).box, .path = {c.from, c.to}, .heading = 0.25};
        EXPECT_EQ(FollowPassage(track, c.first, c.second, mask), c.passage) << &c - cases;
    }
}

TEST(LineCrossingTest, AnObjectWiderThanTheGapCountsOnceForEachPassage) {
    using enum Passage;
    const cv::Mat1b mask(240, 320, 1);
    const struct {
        const char* name;
        int secondLineX, stride;
        std::vector<int> turningPoints;
        std::vector<Passage> passages;
    } cases[] = {
        {"there and back", 110, 2, {60, 150, 60}, {Out, In}},
        {"reaching and leaving both lines in one step", 102, 6, {63, 153, 63}, {Out, In}},
        {"turning back on both lines", 110, 2, {60, 104, 60, 150}, {Out, In, Out}},
    };
    for (const auto& c : cases) {
        ObjectTracker tracker(200);
        std::vector<Passage> passages;
        int x = c.turningPoints.front();
        for (const int goal : c.turningPoints) {
            for (; x != goal; x += goal > x ? c.stride : -c.stride) {
                tracker.TrackObjects(std::array{Square({x, 50}, 15)});
                if (const auto passage = FollowPassage(tracker.Tracks()[0], {100, 0, 100, 239},
                                                       {c.secondLineX, 0, c.secondLineX, 239}, mask))
                    passages.push_back(*passage);
            }
        }
        EXPECT_EQ(passages, c.passages) << c.name;
    }
}

TEST(LineCrossingTest, TheObjectItselfMustBeOnASlantedLine) {
    const Tracker track{.box = QRect(40, 40, 20, 20), .heading = 0.25};
    for (const int y : {55, 56}) {
        cv::Mat1b mask(240, 320, uint8_t(0));
        mask(y, 50) = 1;
        EXPECT_EQ(TrackTouchesLine(track, {0, 0, 100, 100}, mask), y == 55);
    }
}

}  // namespace
}  // namespace kelvo::test
