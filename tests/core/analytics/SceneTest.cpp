// The whole analytics step, on noisy scenes that are encoded and decoded like a camera's.

#include <opencv2/imgproc.hpp>

#include "core/codec/VideoDecoder.h"
#include "core/codec/VideoEncoder.h"
#include "core/video/filter/DetectorAnalyzer.h"
#include "tests/support/Clips.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using enum DetectType;
using Purpose = VornFilterObj::Purpose;

const cv::Size kSize(640, 480);
constexpr auto kPictureTime = 100ms;
constexpr int kStride = 12;
// Settings lie on the reference grid, which is half the size of these pictures.
constexpr line_info kLeftLine{130, 10, 130, 230};
constexpr line_info kRightLine{190, 10, 190, 230};
constexpr AreaRect kShelf{100, 80, 160, 140};

// A dim room with furniture.
cv::Mat3b Room(int seed = 1) {
    cv::Mat3b room(kSize, cv::Vec3b(40, 40, 40));
    cv::RNG random(seed);
    for (int i = 0; i < 40; ++i) {
        const cv::Point corner(random.uniform(0, kSize.width), random.uniform(0, kSize.height));
        cv::rectangle(room, cv::Rect(corner, cv::Size(50, 40)), cv::Scalar::all(random.uniform(100, 150)),
                      -1);
    }
    return room;
}

cv::Mat3b With(const cv::Mat3b& scene, cv::Rect thing) {
    cv::Mat3b changed = scene.clone();
    changed(thing) = cv::Vec3b(240, 220, 200);
    return changed;
}

class SceneTest : public testing::Test {
protected:
    SceneTest() {
        step.SetAnalyzer(std::make_unique<DetectorAnalyzer>(clock, DetectorTuning{}, Purpose::Viewing));
    }

    void Show(const cv::Mat3b& scene, Ticks duration = kPictureTime) {
        for (; duration > 0s; duration -= kPictureTime) {
            clock.Advance(kPictureTime);
            last = step.Run(Film(scene), FrameFactor::CreateFrame(FrameType::Key, clock.Now()));
            overlay.Apply(last.overlay);
            events += int(last.events.size());
            for (const FramePtr& event : last.events) {
                if (const Bytes data = event->Data(); DetectType(data[1]) != Counting)
                    alarms.push_back((data[0] ? "on " : "off ") + std::to_string(data[1]));
            }
            for (const Receive_Detect_State& state : last.states) {
                if (state.Detected)
                    fired[state.Type] = state;
            }
        }
    }

    void Walk(cv::Point from, cv::Point to) {
        const int steps = int(cv::norm(to - from)) / kStride;
        for (int i = 0; i <= steps; ++i)
            Show(With(room, {from + (to - from) * i / steps, cv::Size(36, 60)}));
    }

    // Watches the whole picture for a left object, with its alarms sent, and shows a bag left in the
    // room long enough to be found. Returns that picture.
    cv::Mat3b LeaveABag() {
        step.SetAnalyzer(std::make_unique<DetectorAnalyzer>(clock, DetectorTuning{}, Purpose::Viewing,
                                                            DetectorAnalyzer::AlarmEvents::Sent));
        step.SetSettings({{ForeignObj, {.Areas = {AreaRect{0, 0, 320, 240}}}}});
        const cv::Mat3b withBag = With(room, {200, 150, 160, 160});
        Show(room, 3100ms);
        Show(withBag, 5s);
        return withBag;
    }

    // The kinds that fired since the last call.
    std::vector<DetectType> Fired() {
        std::vector<DetectType> kinds;
        for (const auto& [kind, state] : std::exchange(fired, {}))
            kinds.push_back(kind);
        return kinds;
    }

    const cv::Mat3b room = Room();
    FakeClock clock;
    AnalysisStep step{false};
    AnalysisResult last;
    OSDParam overlay;
    int events = 0;
    std::vector<std::string> alarms;  // "on 3": started, and of which kind
    std::map<DetectType, Receive_Detect_State> fired;

private:
    Picture Film(const cv::Mat3b& scene) {
        const Picture picture({kSize.width, kSize.height}, PixelFormat::Rgb24);
        cv::Mat pixels(kSize, CV_8UC3, picture.PlaneAt(0).data, picture.PlaneAt(0).stride);
        cv::randn(noise_, cv::Scalar::all(0), cv::Scalar::all(4));
        cv::add(scene, noise_, pixels, cv::noArray(), CV_8U);
        return decoder_.Decode(encoder_.Encode(picture).value().data);
    }

    cv::Mat noise_{kSize, CV_8SC3};
    VideoEncoder encoder_{{.size = {kSize.width, kSize.height}, .frameRate = 10}};
    VideoDecoder decoder_{VideoCodec::Mpeg4};
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(SceneTest, CountsOutAndInAcrossVerticalLinesBesideBoundaryAndTracking) {
    step.SetSettings({{Boundary, {.Lines = {{{300, 10, 300, 230}}}}},
                      {Counting, {.Lines = {kLeftLine, kRightLine}}},
                      {ObjectTracking, {}}});
    Show(room, 30 * kPictureTime);
    EXPECT_THAT(last.states, IsEmpty());
    EXPECT_EQ(overlay.counterText, "I:0 O:0");
    Show(room);
    EXPECT_EQ(last.states.size(), 3u);  // the 31st picture is the first with verdicts

    Walk({150, 200}, {450, 200});
    EXPECT_EQ(overlay.counterText, "I:0 O:1");
    Walk({450, 200}, {150, 200});
    EXPECT_EQ(overlay.counterText, "I:1 O:1");
    EXPECT_EQ(events, 4);  // each passage begins and ends
    EXPECT_THAT(Fired(), ElementsAre(Counting, ObjectTracking));

    Show(room, 300ms);
    Show(cv::Mat3b(room + cv::Scalar::all(90)), 12 * kPictureTime);
    EXPECT_THAT(last.states, IsEmpty());
    EXPECT_EQ(overlay.counterText, "I:1 O:1");
}

TEST_F(SceneTest, CountsSurviveOtherDetectorsSettingsButNotAReset) {
    // The lines are closer together than the figure is tall.
    DetectionMap settings = {{Counting, {.Lines = {{{10, 110, 310, 110}, {10, 120, 310, 120}}}}}};
    step.SetSettings(settings);
    Show(room, 3s);
    Walk({300, 380}, {300, 60});
    settings[Occlusion] = {};
    settings[ObjectTracking] = {};
    step.SetSettings(settings);
    Show(room);
    EXPECT_EQ(overlay.counterText, "I:1 O:0");
    EXPECT_THAT(last.states, testing::Contains(testing::Field(&Receive_Detect_State::Type, ObjectTracking)));
    step.ResetDetector(Counting);
    Show(room);
    EXPECT_EQ(overlay.counterText, "I:0 O:0");
}

TEST_F(SceneTest, DirectedBoundaryFiresOneWayAndHoldsItsAlarmForASecond) {
    step.SetSettings({{Boundary, {.Lines = {{{160, 10, 160, 230, 1}}}}}});
    Show(room, 3s);
    Walk({200, 200}, {400, 200});
    EXPECT_THAT(Fired(), IsEmpty());
    Walk({400, 200}, {250, 200});
    ASSERT_TRUE(fired.contains(Boundary));
    Show(room, fired[Boundary].Time + 900ms - clock.Now());
    EXPECT_FALSE(overlay.text);
    Show(room);
    EXPECT_EQ(overlay.text, "");
}

TEST_F(SceneTest, TrackingKeepsTwoHundredPointsOfWhatPassesTheSizeFilter) {
    step.SetSettings({{ObjectTracking, {.SizeFilter = {0, 0, 15, 15}}}});
    Show(room, 3s);
    Show(With(room, {100, 100, 26, 26}), 300ms);
    EXPECT_THAT(Fired(), IsEmpty());

    for (const int y : {100, 120, 140}) {
        Walk({80, y}, {560, y});
        Walk({560, y + 10}, {80, y + 10});
    }
    ASSERT_EQ(overlay.zones.value().size(), 1u);
    const std::vector<AreaPoint>& path = overlay.zones->front().Points;
    EXPECT_EQ(path.size(), 200u);
    EXPECT_NEAR(path.back().x, (80 + 18) / 2, 2);
    EXPECT_NEAR(path.back().y, (150 + 30) / 2, 2);
    Show(room, 300ms);
    EXPECT_THAT(*overlay.zones, IsEmpty());
}

TEST_F(SceneTest, ObjectLeftOrRemovedFiresAfterTheIntervalAndANewSceneDoesNot) {
    const cv::Mat3b withBag = With(room, {215, 175, 90, 90});
    const struct {
        DetectType kind;
        AreaRect sizeFilter;
        cv::Mat3b before, after;
        bool fires;
    } cases[] = {
        {ForeignObj, {}, room, withBag, true},
        {MissingObj, {}, withBag, room, true},
        {ForeignObj, {0, 0, 55, 55}, room, withBag, false},
        {MissingObj, {}, room, With(room, {0, 0, 640, 360}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        step.SetSettings({{c.kind, {.Areas = {kShelf}, .SizeFilter = c.sizeFilter}}});
        Show(c.before, 3100ms);
        EXPECT_THAT(last.states, IsEmpty());
        Show(c.after, 3s);
        EXPECT_THAT(Fired(), IsEmpty());
        Show(c.after, 1s);
        EXPECT_EQ(last.states.size(), 1u);
        EXPECT_EQ(Fired().size(), c.fires);
    }
    EXPECT_THAT(alarms, IsEmpty()) << "the analyzer keeps its alarms";
}

TEST_F(SceneTest, AnAlarmThatIsSentStartsOnceAndEndsAfterItsHold) {
    const cv::Mat3b withBag = LeaveABag();
    EXPECT_THAT(alarms, ElementsAre("on 3")) << "the whole picture is watched";
    Show(room, 4s);
    EXPECT_THAT(alarms, ElementsAre("on 3", "off 3"));

    Show(withBag, 5s);
    step.SetSettings({{ForeignObj, {.Interval = 2000, .Areas = {AreaRect{0, 0, 320, 240}}}}});
    Show(withBag);
    EXPECT_THAT(alarms, ElementsAre("on 3", "off 3", "on 3", "off 3")) << "new settings end the alarm";
}

TEST_F(SceneTest, TakingTheLastDetectionAwayEndsItsAlarmOnce) {
    const cv::Mat3b withBag = LeaveABag();
    step.SetSettings({});
    Show(withBag, 3 * kPictureTime);
    EXPECT_THAT(alarms, ElementsAre("on 3", "off 3"));
}

TEST_F(SceneTest, CoveredBlurredAndTurnedCamerasFireButNotDusk) {
    step.SetSettings({{LossFocus, {.Interval = 1000}}, {Occlusion, {}}, {Redirection, {}}});
    const auto tamper = [&](const cv::Mat3b& scene) {
        Show(room, 500ms);
        Show(scene, 1100ms);
        EXPECT_THAT(Fired(), IsEmpty());
        Show(scene);
        return Fired();
    };
    cv::Mat3b blurred;
    cv::GaussianBlur(room, blurred, {}, 8);
    EXPECT_THAT(tamper(room), IsEmpty());
    EXPECT_THAT(tamper(cv::Mat3b(kSize, cv::Vec3b(10, 10, 10))),
                ElementsAre(LossFocus, Occlusion, Redirection));
    EXPECT_THAT(tamper(blurred), ElementsAre(LossFocus, Occlusion, Redirection));
    EXPECT_THAT(tamper(Room(2)), ElementsAre(Redirection));

    // Once the alarm is acknowledged, the new view is the right one.
    step.ResetAlarms();
    for (double light = 1; light > 0.45; light -= 0.003)
        Show(cv::Mat3b(Room(2) * light));
    EXPECT_THAT(Fired(), IsEmpty());
}

TEST_F(SceneTest, MotionNeedsEightCellsOfAHundred) {
    step.SetSettings({{NormalMotion, {.Areas = {{{40, 40, 79, 79}}}}}});
    const cv::Mat3b wall(kSize, cv::Vec3b(200, 190, 180));
    Show(wall, 1s);
    Show(With(wall, {80, 96, 56, 8}));
    Show(wall, 500ms);
    EXPECT_THAT(Fired(), IsEmpty());
    Show(With(wall, {80, 96, 64, 8}));
    EXPECT_THAT(Fired(), ElementsAre(NormalMotion));
}

TEST(DetectorAnalyzerTest, SearchDoesNotRepeatAFindWhileItLearnsAnotherScene) {
    FakeClock clock;
    AnalysisStep step(true);
    step.SetAnalyzer(std::make_unique<DetectorAnalyzer>(clock, DetectorTuning{}, Purpose::Search));
    step.SetSettings({{ObjectTracking, {}}});
    const auto finds = [&](const cv::Mat3b& scene, Ticks later) {
        const Picture picture({kSize.width, kSize.height}, PixelFormat::Rgb24);
        scene.copyTo(cv::Mat(kSize, CV_8UC3, picture.PlaneAt(0).data, picture.PlaneAt(0).stride));
        const AnalysisResult result =
            step.Run(picture, FrameFactor::CreateFrame(FrameType::Key, clock.Now() + later));
        return std::ranges::any_of(result.states, &Receive_Detect_State::Detected);
    };
    const cv::Mat3b room = Room();
    for (int second = 1; second <= 30; ++second)
        finds(room, second * 1s);
    EXPECT_TRUE(finds(With(room, {100, 100, 60, 60}), 31s));
    EXPECT_TRUE(finds(room, 31s + 40ms));  // repeated, not analysed
    EXPECT_FALSE(finds(room, 0s));
    EXPECT_FALSE(finds(room, 40ms));
}

TEST(DetectorAnalyzerTest, SearchThroughAFilterObjectFindsTheCoveredLens) {
    const Clip clip = MakeClip({.source = "testsrc2,drawbox=color=black:t=fill:enable='gte(t,1)'"});
    ProcThread pool;
    VornFilterObj filter(pool, nullptr, Purpose::Search);
    filter.SetAnalyzer(std::make_unique<DetectorAnalyzer>(SystemClock(), DetectorTuning{}, Purpose::Search));
    filter.ApplyDetectSettings({{Occlusion, {.Interval = 300}}});
    filter.SetSpeed(64);
    filter.PushFrame(clip.systemFrame);
    for (const FramePtr& frame : clip.frames)
        filter.PushFrame(frame);
    ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));

    // Every third picture is analysed: the cover is seen at picture 27 and has lasted at 36.
    std::vector<FramePtr> found;
    while (const auto state = filter.PopDetectState()) {
        if (state->Detected)
            found.push_back(state->Frame);
    }
    EXPECT_THAT(found, testing::ElementsAreArray(std::span(clip.frames).subspan(36)));
}

}  // namespace
}  // namespace kelvo::test
