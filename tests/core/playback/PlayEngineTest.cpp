#include "core/playback/engine/PlaySession.h"
#include "core/playback/list/VideoList.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using std::chrono::steady_clock;
using testing::ElementsAre;

FileTime Today(const QString& time) {
    return At("2009-01-13 " + time);
}

// When each picture of a filter was shown.
class Showings {
public:
    explicit Showings(VornFilterObj& filter) {
        QObject::connect(
            &filter, &VornFilterObj::PictureShown, &filter,
            [log = log_](FileTime time) {
                const std::scoped_lock lock(log->mutex);
                log->entries.emplace_back(time, steady_clock::now());
            },
            Qt::DirectConnection);
    }

    std::optional<SteadyTime> When(FileTime time) const {
        const std::scoped_lock lock(log_->mutex);
        const auto entry = std::ranges::find(log_->entries, time, &Entry::first);
        return entry == log_->entries.end() ? std::nullopt : std::optional(entry->second);
    }

    QString Seconds() const {
        const std::scoped_lock lock(log_->mutex);
        QStringList seconds;
        for (const Entry& entry : log_->entries)
            seconds << entry.first.TimeOfDay().toString("s.z");
        return seconds.join(' ');
    }

private:
    using Entry = std::pair<FileTime, SteadyTime>;
    struct Log {
        std::mutex mutex;
        std::vector<Entry> entries;
    };
    const std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

class PlayEngineTest : public testing::Test {
protected:
    void Show(std::initializer_list<int> channels) {
        for (const int channel : channels)
            manager.Arrange([&](PaneArrangement& panes) { panes.ToggleChannel(channel); });
    }
    bool Shows(int channel, const QString& time) {
        return WaitFor([&] { return manager.GetChannelTime(channel) == Today(time); });
    }
    bool Ends(int channel) {
        return WaitFor([&] { return manager.GetSpeed(channel) == 0; });
    }

    // Two pictures a second, a key frame each second.
    const Clip clip = MakeClip({.size{64, 48}, .frameRate = 2, .frameCount = 2, .gopLength = 2});
    RecordedStore recorded;
    ProcThread pool{2};
    FakeSoundDevices sound;
    PlayManager manager{recorded.recordings, pool, &sound};
};

TEST_F(PlayEngineTest, SeeksToAKeyFrameAndStepsBothWays) {
    recorded.Record(0, clip, Today("10:00:00"), 5s);
    Show({0});
    manager.SeekChannel(0, Today("10:00:01.200"));
    ASSERT_TRUE(Shows(0, "10:00:02"));
    for (int step = 0; step < 3; ++step)
        manager.StepForward(0);
    ASSERT_TRUE(Shows(0, "10:00:03.500"));
    manager.StepBackward(0);
    ASSERT_TRUE(Shows(0, "10:00:03"));
    manager.StepBackward(0);
    ASSERT_TRUE(Shows(0, "10:00:02"));
    manager.SeekChannel(0, Today("10:00:01"));
    EXPECT_TRUE(Shows(0, "10:00:01"));
}

TEST_F(PlayEngineTest, PlaysExactlyWhatWasAskedForAcrossMidnight) {
    recorded.Record(0, clip, Today("23:59:58"), 4s);
    Show({0});
    const FileTime midnight = At("2009-01-14 00:00:00");
    const std::pair<PlayRequest, const char*> cases[] = {
        {{midnight - 500ms, 2, midnight + 1s}, "59.5 0.0 0.5 1.0"},
        {{midnight - 1500ms, 32}, "59.0 0.0 1.0"},
        {{midnight + 500ms, -32}, "0.0 59.0 58.0"},
        {{midnight + 1h, 1}, ""},
    };
    for (const auto& [request, pictures] : cases) {
        const Showings shown(*manager.Filter(0));
        manager.PlayChannel(0, request);
        ASSERT_TRUE(Ends(0));
        EXPECT_EQ(shown.Seconds(), pictures);
    }
}

// In decoding order: 0.0 0.3 0.1 0.2 0.6 0.4 0.5 0.9 0.7 0.8. The pictures before the end that come after
// the first one past it are played too.
TEST_F(PlayEngineTest, WithBFramesPlaysEveryPictureUpToTheEnd) {
    const Clip reordered =
        MakeClip({.size{64, 48}, .frameRate = 10, .frameCount = 10, .gopLength = 10, .bFrames = 2});
    std::vector<FramePtr> frames{reordered.info.ToFrame(Today("10:00:00"))};
    for (const FramePtr& frame : reordered.frames)
        frames.push_back(Retimed(*frame, Today("10:00:00") + (frame->time - reordered.frames[0]->time)));
    recorded.Write(0, frames);
    Show({0});
    const Showings shown(*manager.Filter(0));
    manager.PlayChannel(0, {Today("10:00:00"), 2, Today("10:00:00.550")});
    ASSERT_TRUE(Ends(0));
    EXPECT_THAT(shown.Seconds().toStdString(), testing::StartsWith("0.0 0.1 0.2 0.3 0.4 0.5"));
    EXPECT_FALSE(shown.When(Today("10:00:00.700"))) << shown.Seconds().toStdString();
}

TEST_F(PlayEngineTest, AChannelOnItsOwnWaitsOutAShortHoleAndSkipsALongOne) {
    for (const char* time : {"10:00:00", "10:00:03.900", "10:50:00"})
        recorded.Record(0, clip, Today(time), 500ms);
    Show({0});
    const Showings shown(*manager.Filter(0));
    const SteadyTime start = steady_clock::now();
    manager.PlayChannel(0, {Today("10:00:00"), 2});
    ASSERT_TRUE(Ends(0));
    EXPECT_EQ(shown.Seconds(), "0.0 3.9 0.0");
    EXPECT_TRUE(*shown.When(Today("10:00:03.900")) - start >= 1950ms);
}

TEST_F(PlayEngineTest, SynchronisedChannelsShareOneClockAndSkipOnlyMissingMinutes) {
    recorded.Record(0, clip, Today("10:00:10"), 1s);
    recorded.Record(1, clip, Today("10:00:15"), 1s);
    recorded.Record(1, clip, Today("18:00:00"), 1s);
    Show({0, 1, 2});
    const Showings first(*manager.Filter(0));
    const Showings second(*manager.Filter(1));
    const SteadyTime start = steady_clock::now();
    manager.SyncPlay({Today("09:00:00"), 4});
    ASSERT_TRUE(Ends(0));
    EXPECT_EQ(first.Seconds() + " | " + second.Seconds(), "10.0 | 15.0 0.0");
    EXPECT_TRUE(*second.When(Today("10:00:15")) - start >= 1250ms);
    EXPECT_EQ(manager.GetSyncTime(), Today("18:00:00"));

    manager.SyncSeek(Today("10:00:12"));
    EXPECT_TRUE(Shows(1, "10:00:15"));
    ASSERT_TRUE(WaitFor([&] { return manager.GetChannelTime(0) == FileTime(); }));
    manager.SyncStepForward();
    EXPECT_TRUE(Shows(1, "10:00:15.500"));
    EXPECT_EQ(manager.GetSyncTime(), Today("10:00:15.500"));
}

// Reverse play reads key frames only, so each filter already holds a picture a whole GOP further back.
TEST_F(PlayEngineTest, APauseInReversePlayKeepsTheCommonTimeAtThePicturesShown) {
    const Clip longGops = MakeClip({.size{64, 48}, .frameRate = 2, .frameCount = 8, .gopLength = 8});
    recorded.Record(0, longGops, Today("10:00:00"), 40s);
    recorded.Record(1, longGops, Today("10:00:02"), 38s);
    Show({0, 1});
    manager.SyncPlay({Today("10:00:39"), -2});
    ASSERT_TRUE(WaitFor([&] {
        const FileTime shown = manager.GetChannelTime(0);
        return shown != FileTime() && shown <= Today("10:00:32");
    }));
    manager.StopAll();
    const FileTime first = manager.GetChannelTime(0);
    const FileTime second = manager.GetChannelTime(1);
    EXPECT_EQ(manager.GetSyncTime(), std::min(first, second));

    // As when the calendar is read again.
    const Showings firstShown(*manager.Filter(0));
    const Showings secondShown(*manager.Filter(1));
    manager.SyncSeek(manager.GetSyncTime());
    ASSERT_TRUE(WaitFor([&] { return !firstShown.Seconds().isEmpty() && !secondShown.Seconds().isEmpty(); }));
    EXPECT_EQ(manager.GetChannelTime(0), first);
    EXPECT_EQ(manager.GetChannelTime(1), second);
}

TEST_F(PlayEngineTest, OnlyTheSelectedChannelIsHeardAndOnlyAtNormalSpeed) {
    Clip sounding = clip;
    sounding.info.audio = {.type = AudioType::Pcm, .sampleRate = 8000};
    for (const int channel : {0, 1}) {
        std::vector<FramePtr> audio;
        for (Ticks offset = 10ms; offset < 20s; offset += 100ms) {
            const std::vector<uint8_t> samples(1600, channel + 1);
            audio.push_back(FrameFactor::CreateFrame(FrameType::Audio, Today("10:00:00") + offset, samples));
        }
        recorded.Record(channel, sounding, Today("10:00:00"), 20s, audio);
    }
    const auto heard = [&] {
        const Pcm pcm = sound.Listen(800);
        return pcm.samples.empty() ? -1 : (pcm.samples.back() & 0xFF) - 1;
    };
    Show({0, 1});
    manager.SyncPlay({Today("10:00:00"), 2, Today("10:00:01")});
    ASSERT_TRUE(Ends(0));
    EXPECT_EQ(sound.OpenStreams(), 0u);

    manager.SyncPlay({Today("10:00:00")});
    EXPECT_TRUE(WaitFor([&] { return heard() == 1; }));
    // All of the sound has been read by now.
    manager.Arrange([](PaneArrangement& panes) { panes.Select(0); });
    EXPECT_TRUE(WaitFor([&] { return heard() == 0; }));
}

TEST_F(PlayEngineTest, ASessionPagesLimitsItsChannelsAndClimbsTheLadder) {
    recorded.Record(0, clip, Today("10:00:00"), 70s);
    recorded.Record(1, clip, Today("09:30:00"), 1s);
    PlaySession session(manager, 8, 4, false);
    session.SetPeriods(PeriodCalendar::Load(recorded.recordings, {0, 1}));
    EXPECT_TRUE(Shows(0, "10:01:00"));

    std::vector<int> firstChannels;
    for (const int split : {1, 1, 2, 2, 1, 2, 2}) {
        session.ApplySplit(split);
        firstChannels.push_back(manager.Panes().Order().front());
    }
    EXPECT_THAT(firstChannels, ElementsAre(0, 1, 0, 4, 1, 4, 0));
    session.ToggleChannel(6);
    EXPECT_THAT(manager.Panes().Order(), ElementsAre(0, 1, 2, 3));

    std::vector<int> speeds;
    for (const bool up : {false, true, true, true, true, true, true, true}) {
        session.ChangeSpeed(up);
        speeds.push_back(manager.GetSpeed(0));
    }
    EXPECT_THAT(speeds, ElementsAre(-2, 1, 2, 4, 8, 16, 32, 32));
    session.ToggleChannel(3);
    session.Hold();
    EXPECT_EQ(manager.GetSpeed(0), 0);
    session.Resume();
    EXPECT_EQ(manager.GetSpeed(0), 32);

    session.SetAsync(true);
    session.Select(0);
    session.Play({Today("10:00:00")});
    session.Select(1);
    session.Select(0);
    EXPECT_EQ(manager.GetSpeed(0), 1);
    EXPECT_EQ(manager.GetSpeed(1), 0);
}

TEST_F(PlayEngineTest, TheVideoListNarrowsGoesBackAndEndsInPlay) {
    recorded.Record(3, clip, Today("10:18:00"), 5min);
    VideoList list(recorded.recordings, pool);
    std::optional<FileTime> played;
    QObject::connect(&list, &VideoList::RangeRequested,
                     [&](const RecordPeriod& range) { list.FillVideoList(range, false); });
    QObject::connect(&list, &VideoList::PlayRequested, [&](FileTime time) { played = time; });
    const auto paneShows = [&](int pane, const QString& time) {
        return WaitFor([&] { return list.Filter(pane)->GetLastFrameTime() == Today(time); });
    };
    list.SetVideoListChannel(3, {});
    list.SetSplit(4);
    list.FillVideoList({Today("10:00:00"), Today("11:00:00")}, true);
    ASSERT_TRUE(paneShows(5, "10:18:45"));

    list.Choose(4);  // black: its recording begins more than 30 seconds into its span
    ASSERT_TRUE(paneShows(12, "10:18:00"));
    list.Back();
    ASSERT_TRUE(paneShows(5, "10:18:45"));
    list.Choose(5);
    ASSERT_TRUE(paneShows(1, "10:19:00"));
    list.Choose(1);
    EXPECT_EQ(played, Today("10:18:45") + Ticks(225s) / 16 - 3s);
    list.Back();
    EXPECT_TRUE(paneShows(6, "10:22:30"));
}

}  // namespace
}  // namespace kelvo::test
