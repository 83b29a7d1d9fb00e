#include "tests/core/storage/StoreFixture.h"

namespace kelvo::test {
namespace {

class SearchTest : public StoreTest {
protected:
    void SetUp() override { Open(); }

    // One word for each step: n next frame, k next key frame, b backward, or a time to seek to.
    QString Play(const QString& steps) const {
        const auto search = Search();
        QStringList frames;
        for (const QString& step : steps.split(' ')) {
            if (step == "n")
                frames << Describe(search->ReadNextFrame());
            else if (step == "k")
                frames << Describe(search->ReadNextKeyFrame());
            else if (step == "b")
                frames << Describe(search->ReadPrevKeyFrame());
            else
                EXPECT_TRUE(search->SeekTime(Today(step)));
        }
        return frames.join(' ');
    }

    void ChangeStream(int width, VideoCodec codec = VideoCodec::H264) {
        store->WriteGOP(0, {SystemFrame({}, codec, width)});
    }
};

TEST_F(SearchTest, PlaysForwardByKeyFrameBackwardAndAfterASeek) {
    Record({"12:00:10", "12:00:20"});
    Record({"12:01:00"}, 1);
    Record({"12:02:10"});
    ChangeStream(640);
    Record({"12:02:20"});

    const std::pair<QString, QString> cases[] = {
        {"n n n n n n n n n",
         "S320 S320 K12:00:10 P12:00:10.5 K12:00:20 P12:00:20.5 S320 K12:02:10 P12:02:10.5"},
        {"k k k k k k k k k k", "S320 S320 K12:00:10 K12:00:20 S320 K12:02:10 S640 S640 K12:02:20 end"},
        {"b b b b b b b b", "S640 K12:02:20 S320 K12:02:10 K12:00:20 K12:00:10 end end"},
        {"12:00:25 n n n", "S320 K12:00:20 P12:00:20.5"},
        {"12:00:00 n n n", "S320 S320 K12:00:10"},
        {"12:00:10 k k", "S320 K12:00:20"},
        {"12:02:20 b b", "S320 K12:02:10"},
        {"12:01:30 n n n", "S320 S320 K12:02:10"},  // a minute of other channels only
        {"23:00:00 n n n n n", "S640 K12:02:20 P12:02:20.5 end end"},
        {"12:00:20 n n b b n n", "S320 K12:00:20 S320 K12:00:10 S320 K12:00:10"},
        {"23:00:00 k b b", "end S320 K12:02:10"},
    };
    for (const char* state : {"while recording", "reopened"}) {
        for (const auto& [steps, expected] : cases)
            EXPECT_EQ(Play(steps), expected) << qPrintable(steps) << ", " << state;
        Open();
    }
}

TEST_F(SearchTest, TrimsToTheRangeOnlyWhenAsked) {
    Record({"12:00:10", "12:00:20", "12:00:30", "12:01:01"});
    const auto keys = [&](Trim trim) {
        return Describe(ReadAll(*store->OpenSearch(0, Today("12:00:15"), Today("12:01:00"), trim),
                                &SearchResult::ReadNextKeyFrame));
    };
    EXPECT_EQ(keys(Trim::ToRange), "S320 S320 K12:00:20 K12:00:30");
    EXPECT_EQ(keys(Trim::No), "S320 S320 K12:00:10 K12:00:20 K12:00:30 S320 K12:01:01");

    EXPECT_EQ(store->OpenSearch(0, Today("13:00:00"), Today("14:00:00"), Trim::No), nullptr);
    const auto otherChannel = Search(1);
    EXPECT_FALSE(otherChannel->SeekTime(Today("12:00:10")));
    EXPECT_FALSE(otherChannel->GetSystemFrame() || otherChannel->ReadNextFrame() ||
                 otherChannel->ReadPrevKeyFrame());
}

TEST_F(SearchTest, AMinuteSplitOverTwoFoldersPlaysInOrderEachRunWithItsSystemFrame) {
    Record({"12:00:01", "12:00:02", "12:00:05"});
    Open({Folder("b")});
    ChangeStream(640);
    Record({"12:00:03", "12:00:04"});
    Open({Folder("a"), Folder("b")});

    EXPECT_EQ(Describe(ReadAll(*Search(), &SearchResult::ReadNextKeyFrame)),
              "S320 S320 K12:00:01 K12:00:02 S640 S640 K12:00:03 K12:00:04 S320 K12:00:05");
    EXPECT_EQ(Describe(ReadAll(*Search(), &SearchResult::ReadPrevKeyFrame)),
              "S320 K12:00:05 S640 K12:00:04 K12:00:03 S320 K12:00:02 K12:00:01");

    temp.Write("copy/20090113/D00T120000.dat", temp.Read("a/20090113/D00T120000.dat"));
    Open({Folder("a"), Folder("copy")});
    EXPECT_EQ(KeyTimes(), "12:00:01 12:00:02 12:00:05");
}

TEST_F(SearchTest, ASearchSurvivesTheLossOfItsFileAndOfItsStore) {
    Record({"12:00:00", "12:00:01", "12:05:00", "12:06:00"});
    const auto search = Search();
    search->SeekTime(Today("12:00:00"));
    search->GetSystemFrame();

    clock.Set(Today("12:01:00") + 24h);
    store->SetKeepDays(1);
    ASSERT_TRUE(WaitFor([&] { return !store->IsPurging(); }));
    ASSERT_TRUE(store->SetFolderList({Folder("b"), Folder("a")}));
    EXPECT_EQ(Describe({search->ReadNextKeyFrame(), search->ReadNextKeyFrame()}), "S320 K12:05:00");
    store.reset();
    EXPECT_EQ(search->ReadNextKeyFrame(), nullptr);
}

TEST_F(SearchTest, ListsPeriodsAndEventsOfAllFoldersInTimeOrder) {
    RecordEvent("10:58:10", FrameType::Motion, true);
    RecordEvent("10:59:20", FrameType::Detection, true);
    Open({Folder("b"), Folder("a")});
    RecordEvent("11:30:40", FrameType::Alarm, false);
    RecordEvent("11:30:41", FrameType::Alarm, true, 1);

    EXPECT_EQ(Periods(), "10:58-10:59 11:30-11:30");
    EXPECT_EQ(store->GetRecordPeriods(0, RecordKind::Motion),
              (VornResultList{{Today("10:58:00"), Today("10:58:59.999")}}));
    EXPECT_EQ(Periods(RecordKind::Alarm) + ' ' + Periods(RecordKind::Detection), "11:30-11:30 10:59-10:59");
    EXPECT_EQ(Events(), "10:58:10+ 11:30:40-");
    EXPECT_EQ(Events(FrameType::Detection), "10:59:20+");
    EXPECT_EQ(store->GetRecordTimeList(0, Today("10:58:50"), Today("11:29:59"), FrameType::Motion).size(), 1);

    const QDate day = Today("00:00:00").Date();
    EXPECT_TRUE(store->HasRecord(0, day) && store->HasRecord(0, day, 10) && store->HasRecord(0, day, 10, 59));
    EXPECT_FALSE(store->HasRecord(2, day) || store->HasRecord(0, day.addDays(1)) ||
                 store->HasRecord(1, day, 10));
    EXPECT_FALSE(store->HasRecord(0, day, 11, 0) || store->HasRecord(9999, day) ||
                 store->HasRecord(0, day, 9, 119));
}

TEST_F(SearchTest, FindsTheFramesThatShowAnEvent) {
    VornGOP longGop = {Picture(FrameType::Key, Today("11:59:50"))};
    for (const char* time : {"11:59:55", "12:00:00", "12:00:05"})
        longGop.push_back(Picture(FrameType::Predicted, Today(time)));
    store->WriteGOP(0, longGop);
    Record({"12:00:10"});
    ChangeStream(640, VideoCodec::MotionJpeg);
    store->WriteGOP(
        0, {Picture(FrameType::Key, Today("12:00:30")), Picture(FrameType::Key, Today("12:00:30.500"))});

    const std::pair<QString, QString> cases[] = {
        {"12:00:00", "S320 K11:59:50 P11:59:55 P12:00:00"},
        {"12:00:10.200", "S320 K12:00:10 P12:00:10.5"},
        {"12:00:30.100", "S640 K12:00:30.5"},
        {"12:00:20", "none"},
        {"11:00:00", "none"},
    };
    for (const auto& [time, expected] : cases) {
        const std::optional<EventFrames> found = store->FindEventFrames(0, Today(time));
        EXPECT_EQ(found ? Describe(found->systemFrame) + ' ' + Describe(found->frames) : "none", expected);
    }
}

}  // namespace
}  // namespace kelvo::test
