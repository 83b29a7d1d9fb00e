#include "core/codec/VideoDecoder.h"
#include "core/playback/search/Search_Thread.h"
#include "tests/core/playback/UnsteadyRecordings.h"
#include "tests/support/FlashClip.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using State = Search_Thread::State;

const FileTime kStart = At("2009-01-13 10:00:00");
constexpr AreaRect kLeftHalf{0, 0, 160, 240};
constexpr AreaRect kRightEdge{200, 0, 320, 240};

// The milliseconds of each finding's start, first hit and stop.
std::vector<std::string> Described(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const auto& [kind, start, firstHit, stop] : findings)
        lines.push_back(QString("%1 %2 %3")
                            .arg((start - kStart) / 1ms)
                            .arg((firstHit - kStart) / 1ms)
                            .arg((stop - kStart) / 1ms)
                            .toStdString());
    return lines;
}

TEST(SectionCollector, GroupsHitsThatLieWithinTwoSeconds) {
    const struct {
        const char* what;
        std::vector<int> keys, hits;
        std::vector<std::string> sections;
    } cases[] = {
        {"a lull of 2.5 s", {0, 3000}, {0, 1500, 4000}, {"0 0 1500", "3000 4000 4000"}},
        {"a lull of exactly 2 s", {0}, {500, 2500}, {"0 500 2500"}},
        {"two bursts in one GOP", {0}, {500, 4500}, {"0 500 500", "0 4500 4500"}},
        {"a hit in a key frame", {0, 1000}, {1000}, {"0 1000 1000"}},
    };
    for (const auto& test : cases) {
        SectionCollector collector;
        for (int time = 0; time < 5000; time += 500)
            collector.Add(kStart + time * 1ms, std::ranges::count(test.keys, time),
                          std::ranges::count(test.hits, time));
        EXPECT_EQ(Described(collector.Sections()), test.sections) << test.what;
    }
}

TEST(MotionDecider, TheFirstStepOfBothScalesHasItsOwnThreshold) {
    EXPECT_THAT((std::array{ThresholdForLevel(1), ThresholdForLevel(2), ThresholdForLevel(10)}),
                ElementsAre(30, 6, 70));
    EXPECT_THAT((std::array{MotionThreshold(0), MotionThreshold(1), MotionThreshold(20)}),
                ElementsAre(30, 6, 80));
}

TEST(MotionDecider, APatchIsChangedBlocksThatTouchAlsoAcrossACorner) {
    const auto run = [](int column, int row, int length) {
        return QRect(column * 4, row * 4, length * 4, 4);
    };
    const struct {
        const char* what;
        std::vector<QRect> runs;
        int largest;
    } cases[] = {
        {"nothing", {}, 0},
        {"one row", {run(3, 0, 5)}, 5},
        {"two rows, across a corner", {run(0, 1, 2), run(2, 2, 3)}, 5},
        {"apart in a row", {run(0, 1, 2), run(3, 1, 3)}, 3},
        {"a row between", {run(0, 1, 2), run(0, 3, 2)}, 2},
        {"joined by the row below", {run(0, 1, 2), run(4, 1, 2), run(1, 2, 4)}, 8},
    };
    for (const auto& test : cases)
        EXPECT_EQ(LargestPatch(test.runs), test.largest) << test.what;
}

// Something of 40 x 40 that crosses a grey room at 80 pixels a second, as a camera with sensor noise sees it.
TEST(MotionDecider, TheRecordersLevelsFindWhatMovesEachAllThatTheLevelsBelowFindAndNoiseOnlyAtTheTop) {
    const QString room =
        "color=0x808080:s=320x240:r=15[room];color=0x585858:s=40x40:r=15[thing];[room][thing]";
    const QString noise = ",noise=alls=6:allf=t";
    const auto pictures = [](const QString& scene) {
        const Clip clip = MakeClip({.frameRate = 15, .frameCount = 60, .gopLength = 15, .source = scene});
        VideoDecoder decoder(clip.info.codec);
        std::vector<Picture> decoded;
        for (const FramePtr& frame : clip.frames)
            decoded.push_back(decoder.Decode(frame->Data()));
        return decoded;
    };
    const std::vector<Picture> crossing = pictures(room + "overlay=x='80*t':y=100" + noise);
    const std::vector<Picture> empty = pictures(room + "overlay=x=0:y=100:enable=0" + noise);
    const MotionDecider& decider = MotionDecider::Of(MotionSearchStyle::BlockAreas);
    const auto found = [&](const std::vector<Picture>& scene, int level) {
        const std::unique_ptr<PictureAnalyzer> analyzer = decider.make(level, std::nullopt);
        DetectionMap settings;
        settings[DetectType::NormalMotion].Areas = {{{0, 0, 320, 240}}};
        analyzer->Configure(settings, {320, 240});
        std::vector<bool> hits;
        for (const Picture& picture : scene)
            hits.push_back(analyzer->Analyse(picture, {}).states.at(0).Detected);
        return hits;
    };
    std::vector<bool> below(crossing.size());
    for (int level = decider.lowest; level <= decider.highest; ++level) {
        const std::vector<bool> hits = found(crossing, level);
        for (size_t index = 0; index < hits.size(); ++index)
            EXPECT_TRUE(hits[index] || !below[index]) << "level " << level << ", picture " << index;
        below = hits;
        if (level == decider.initial) {
            EXPECT_GE(std::ranges::count(hits, true), 55) << "of 59 after the first";
        }
        if (level < decider.highest) {
            EXPECT_EQ(std::ranges::count(found(empty, level), true), 0) << "level " << level;
        }
    }
}

class SearchRunTest : public testing::Test {
protected:
    void Start(AreaRect area, MotionSearchStyle style = MotionSearchStyle::BlockAreas,
               std::optional<AreaRect> blocks = std::nullopt) {
        search.emplace(link, filter, work, MotionDecider::Of(style));
        settings.Areas = {area};
        search->Start({0, kStart, kStart + 1min}, settings, blocks);
    }
    bool Reaches(State state) {
        return WaitFor([&] { return search->GetState() == state; });
    }

    RecordedStore recorded;
    UnsteadyRecordings link{recorded.recordings};
    ProcThread pool{2};
    VornFilterObj filter{pool, nullptr, VornFilterObj::Purpose::Search};
    detect_info settings{.Type = DetectType::NormalMotion};
    std::optional<Search_Thread> search;
    BackgroundWork work;
};

TEST_F(SearchRunTest, EveryDeciderFindsMotionInsideTheAreaOnly) {
    Clip clip = FlashClip();
    recorded.Record(0, clip, kStart, 6s);
    for (const auto style : {MotionSearchStyle::BlockAreas, MotionSearchStyle::BlockRectangle}) {
        Start(kLeftHalf, style);
        ASSERT_TRUE(Reaches(State::Complete));
        EXPECT_THAT(Described(search->Findings()), ElementsAre("0 500 2200", "4000 4800 5000"));
        EXPECT_EQ(search->Progress().CheckedCount(), 60);
    }
    Start(kLeftHalf, MotionSearchStyle::DetectorAreas);
    ASSERT_TRUE(Reaches(State::Complete));
    EXPECT_THAT(search->Findings(), testing::Not(IsEmpty()));

    for (const auto style : {MotionSearchStyle::BlockAreas, MotionSearchStyle::DetectorAreas}) {
        Start(kRightEdge, style);
        ASSERT_TRUE(Reaches(State::Complete));
        EXPECT_THAT(search->Findings(), IsEmpty());
    }

    // Blocks of the picture, 4 x 4 pixels each, take the place of the areas.
    for (const auto& [blocks, count] : {std::pair(AreaRect{0, 0, 40, 60}, 2), {AreaRect{40, 0, 80, 60}, 0}}) {
        Start(kLeftHalf, MotionSearchStyle::BlockRectangle, blocks);
        ASSERT_TRUE(Reaches(State::Complete));
        EXPECT_EQ(search->Findings().size(), count) << blocks.Left;
    }
}

TEST_F(SearchRunTest, TheAreaLiesOnThePictureAsItIsShown) {
    Clip clip = FlashClip();
    clip.info.width = -clip.info.width;
    recorded.Record(0, clip, kStart, 6s);
    Start(kRightEdge);
    ASSERT_TRUE(Reaches(State::Complete));
    EXPECT_EQ(search->Findings().size(), 2);
}

TEST_F(SearchRunTest, ResumesWithoutMissingOrRepeatingAPicture) {
    recorded.Record(0, FlashClip(), kStart, 30s);
    link.framesLeft = 100;
    Start(kLeftHalf);
    ASSERT_TRUE(WaitFor([&] { return link.framesLeft == 0; }));
    search->Pause();
    ASSERT_TRUE(Reaches(State::Paused));
    EXPECT_THAT(search->Progress().CheckedCount(), testing::AllOf(testing::Gt(0), testing::Lt(100)));

    link.framesLeft = INT_MAX;
    search->Resume(settings);
    ASSERT_TRUE(Reaches(State::Complete));
    EXPECT_EQ(search->Progress().CheckedCount(), 300);
    EXPECT_EQ(search->Progress().FoundCount(), 5 * 9);
}

TEST_F(SearchRunTest, ABrokenLinkIsNoCompleteSearch) {
    recorded.Record(0, FlashClip(), kStart, 6s);
    link.framesLeft = 31;
    link.afterwards = ReadResult::Kind::Error;
    Start(kLeftHalf);
    int failures = 0;
    QObject::connect(&*search, &Search_Thread::Failed, [&] { ++failures; });
    ASSERT_TRUE(Reaches(State::Stopped));
    EXPECT_EQ(search->Findings().size(), 1);

    search->FindAlarms({0, kStart, kStart + 1min});
    ASSERT_TRUE(Reaches(State::Stopped));
    EXPECT_EQ(failures, 2);
}

}  // namespace
}  // namespace kelvo::test
