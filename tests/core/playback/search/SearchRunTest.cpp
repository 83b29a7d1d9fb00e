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
