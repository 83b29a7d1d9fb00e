#include "core/optolink/EventFrames.h"
#include "core/video/decode/Descrambler.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/Clips.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FrameLog.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

const FileTime kNoon = At("2009-01-13 12:00:00");

FramePtr Frame(FrameType type, const QByteArray& data, Ticks sinceNoon = 0s) {
    return FrameFactor::CreateFrame(type, kNoon + sinceNoon, AsBytes(data));
}

QByteArrayList DataOf(const std::vector<FramePtr>& frames) {
    QByteArrayList data;
    for (const FramePtr& frame : frames)
        data.push_back(ToByteArray(frame->Data()));
    return data;
}

class FrameHandler : public testing::Test {
protected:
    FrameHandler() {
        recorder.Start();
        subscription = recorder.Live().Subscribe(0, std::bind_front(shown.Handler(), 0));
    }

    void Describe(const StreamInfo& stream) { recorder.Send(0, stream.ToFrame(kNoon)); }
    // Capitals are key frames; each picture's data is its letter. Returns those that were shown.
    QByteArray Show(const QByteArray& pictures, Ticks spacing = 40ms) {
        shown.Clear();
        for (const char letter : pictures)
            recorder.Send(0, Frame(isupper(letter) ? FrameType::Key : FrameType::Predicted, {1, letter},
                                   time += spacing));
        return DataOf(shown.Video()).join();
    }

    FakeClock clock{kNoon};
    FrameLog shown;
    TestRecorder recorder{clock};
    LiveSource::Subscription subscription;
    Ticks time = 0s;
};

TEST_F(FrameHandler, PanesGetOnlyPicturesThatTheyCanDecode) {
    Describe({.codec = VideoCodec::H264});
    EXPECT_EQ(Show("Abc"), "Abc");
    recorder.Live().SetDisplayOverloaded(true);
    EXPECT_EQ(Show("dEfG"), "EG");
    EXPECT_EQ(Show("h"), "");
    recorder.Live().SetDisplayOverloaded(false);
    EXPECT_EQ(Show("iJk"), "Jk");

    recorder.Store().EditCamera(0, [](sys_camera_set& camera) { camera.HideCam = true; });
    EXPECT_EQ(Show("Lm"), "");
    recorder.Store().EditCamera(0, [](sys_camera_set& camera) { camera.HideCam = false; });
    EXPECT_EQ(Show("nOp"), "Op");

    recorder.Store().EditCamera(0, [](sys_camera_set& camera) { camera.PlayIFrameOnly = true; });
    Describe({.codec = VideoCodec::MotionJpeg});
    time = 10s;
    EXPECT_EQ(Show("ABCDE", 400ms), "ACE");

    subscription.reset();
    EXPECT_EQ(Show("F", 1s), "");
}

TEST_F(FrameHandler, JoinsSplitSoundAndDescramblesPictures) {
    Describe({.audio = {.type = AudioType::MsAdpcm, .blockSize = 160}});
    EXPECT_EQ(recorder.Live().Stream(0)->audio.blockSize, 320);
    const QByteArray head("\0\0a", 3);
    for (const QByteArray& half : {QByteArray("stray"), head, QByteArray("b"), QByteArray()})
        recorder.Send(0, Frame(FrameType::Audio, half));
    EXPECT_THAT(DataOf(shown.Of(FrameType::Audio)), ElementsAre(head + "b"));

    recorder.Store().EditCamera(0, [](sys_camera_set& camera) { camera.EncryptKey = "12345678"; });
    const FramePtr plain = MakeClip({.frameCount = 1}).frames.front();
    const MutableFramePtr scrambled = FrameFactor::CloneFrame(*plain);
    DescrambleFrame("12345678", scrambled->MutableData());
    ASSERT_NE(DataOf({scrambled}), DataOf({plain}));
    recorder.Send(0, scrambled);
    EXPECT_EQ(DataOf(shown.Video()), DataOf({plain}));
}

TEST_F(FrameHandler, DropsMalformedFrames) {
    int reactions = 0;
    QObject::connect(&recorder.Live(), &LiveSource::EventOccurred, [&] { ++reactions; });
    QObject::connect(&recorder.Live(), &LiveSource::OverlayChanged, [&] { ++reactions; });
    for (const FramePtr& frame :
         {Frame(FrameType::Motion, ""), Frame(FrameType::Alarm, ""), Frame(FrameType::Detection, "\1"),
          Frame(FrameType::Detection, "\1\17"), Frame(FrameType::Detection, "\1\10cut"),
          Frame(FrameType::Detection, "\1\7cut"), Frame(FrameType::System, "cut"),
          Frame(FrameType::StreamStatus, "cut")})
        recorder.Send(0, frame);
    for (const int channel : {-1, TestRecorder::kChannels})
        recorder.Send(channel, optolink::MotionFrame(kNoon, true));

    EXPECT_EQ(reactions, 0);
    EXPECT_TRUE(shown.All().empty());
}

TEST_F(FrameHandler, WeeklyMotionAndAnAlarmPeriodRecordBothAndNothingElse) {
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Scheduale.Modes[12].fill(RecordMode::Motion); });
    ASSERT_TRUE(recorder.Store().SaveSchedule([](CertainSchedules& periods) {
        periods[0] = {{kNoon, kNoon + 6min, RecordMode::Event}};
    }));
    Describe({.codec = VideoCodec::H264, .width = 320, .height = 240});
    for (int second = 1; second < 600; second += 5) {
        const FileTime now = kNoon + second * 1s;
        const int minute = second / 60;
        recorder.Send(0, Frame(FrameType::Key, "picture", second * 1s));
        if (const bool on = second % 60 == 21; on || second % 60 == 31) {
            if (minute == 1)
                recorder.Send(0, optolink::MotionFrame(now, on));
            if (minute == 4 || minute == 8)
                recorder.Send(0, optolink::AlarmFrame(now, 0, on));
        }
    }
    recorder.Live().Recording().Flush();

    std::vector<int> minutes;
    for (int minute = 0; minute < 10; ++minute) {
        if (recorder.site->Storage().HasRecord(0, kNoon.Date(), 12, minute))
            minutes.push_back(minute);
    }
    EXPECT_THAT(minutes, ElementsAre(1, 4));
}

// A camera reports an input that is on, and a motion that is on, as it connects: before its stream
// description, and between that and the first picture. Both begin with the first picture, where the
// event lists and the minute bar find them; an input that was on and off again before it leaves nothing.
TEST_F(FrameHandler, EventsOnBeforeTheFirstPictureBeginWithIt) {
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Scheduale.Modes[12].fill(RecordMode::Event); });
    recorder.Send(0, optolink::AlarmFrame(kNoon - 3s, 1, true));
    recorder.Send(0, optolink::AlarmFrame(kNoon - 2s, 1, false));
    recorder.Send(0, optolink::AlarmFrame(kNoon - 1s, 0, true));
    Describe({.codec = VideoCodec::H264, .width = 320, .height = 240});
    recorder.Send(0, optolink::MotionFrame(kNoon, true));
    recorder.Send(0, Frame(FrameType::Predicted, "lost", 500ms));
    for (int second = 1; second < 10; ++second)
        recorder.Send(0, Frame(FrameType::Key, "picture", second * 1s));
    recorder.Live().Recording().Flush();

    const StorageSystem& store = recorder.site->Storage();
    const auto events = [&](FrameType type) {
        return store.GetRecordTimeList(0, kNoon - 1min, kNoon + 1min, type);
    };
    EXPECT_THAT(events(FrameType::Alarm), ElementsAre(RecordEvent{kNoon + 1s, 1}));
    EXPECT_THAT(events(FrameType::Motion), ElementsAre(RecordEvent{kNoon + 1s, 1}));
    for (const RecordKind kind : {RecordKind::Alarm, RecordKind::Motion})
        EXPECT_EQ(store.GetRecordPeriods(0, kind).size(), 1);
    EXPECT_EQ(recorder.LogCount("System", "No system frame"), 0);
}

// An input and a motion already on as the channel begins to record, by its schedule or by the manual
// record, begin with the first picture recorded; a motion that was over by then leaves nothing.
TEST_F(FrameHandler, EventsUnderWayAsTheChannelBeginsToRecordBeginWithIt) {
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Scheduale.Modes[12].fill(RecordMode::None); });
    ASSERT_TRUE(recorder.Store().SaveSchedule([](CertainSchedules& periods) {
        periods[0] = {{kNoon + 5s, kNoon + 20s, RecordMode::Normal}};
    }));
    Describe({.codec = VideoCodec::H264, .width = 320, .height = 240});
    // Each after the picture of its second.
    const std::multimap<int, FramePtr> told = {
        {1, optolink::AlarmFrame(kNoon + 1500ms, 1, true)},
        {1, optolink::MotionFrame(kNoon + 1600ms, true)},
        {2, optolink::MotionFrame(kNoon + 2500ms, false)},
        {10, optolink::AlarmFrame(kNoon + 10500ms, 1, false)},
        {25, optolink::MotionFrame(kNoon + 25500ms, true)},
    };
    for (int second = 1; second < 40; ++second) {
        if (second == 30)
            recorder.Live().SetManualRecording(true);
        recorder.Send(0, Frame(FrameType::Key, "picture", second * 1s));
        for (const auto& [at, event] : told) {
            if (at == second)
                recorder.Send(0, event);
        }
    }
    recorder.Live().Recording().Flush();

    const StorageSystem& store = recorder.site->Storage();
    const auto events = [&](FrameType type) {
        return store.GetRecordTimeList(0, kNoon - 1min, kNoon + 1min, type);
    };
    EXPECT_THAT(events(FrameType::Alarm),
                ElementsAre(RecordEvent{kNoon + 4s, 1}, RecordEvent{kNoon + 10500ms, 0}));
    EXPECT_THAT(events(FrameType::Motion), ElementsAre(RecordEvent{kNoon + 29s, 1}));
    for (const RecordKind kind : {RecordKind::Alarm, RecordKind::Motion})
        EXPECT_EQ(store.GetRecordPeriods(0, kind).size(), 1);
}

// The link fails with an input on, which the recording ends at its last picture; the camera says again that
// it is on before its new stream's first picture, and the input begins anew with that picture.
TEST_F(FrameHandler, AnInputStillOnAfterALostLinkBeginsAgainWithTheNewStream) {
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Scheduale.Modes[12].fill(RecordMode::Normal); });
    const auto stream = [&](int from, int to) {
        Describe({.codec = VideoCodec::H264, .width = 320, .height = 240});
        for (int second = from; second < to; ++second)
            recorder.Send(0, Frame(FrameType::Key, "picture", second * 1s));
    };
    stream(1, 3);
    recorder.Send(0, optolink::AlarmFrame(kNoon + 3s, 0, true));
    stream(4, 6);
    clock.Advance(6s);
    emit recorder.Live().Poll().LinkFailed(0, LinkStatus::Unreachable);
    recorder.Send(0, optolink::AlarmFrame(kNoon + 7s, 0, true));
    stream(9, 12);
    recorder.Live().Recording().Flush();

    EXPECT_THAT(
        recorder.site->Storage().GetRecordTimeList(0, kNoon, kNoon + 1min, FrameType::Alarm),
        ElementsAre(RecordEvent{kNoon + 3s, 1}, RecordEvent{kNoon + 5s, 0}, RecordEvent{kNoon + 9s, 1}));
}

TEST(BitRateCounter, SumsTheLastSecondAndStartsAnewWhenTimeStepsBack) {
    CBitRateCounter counter;
    const std::pair<Ticks, int> sums[] = {{0ms, 100},    {500ms, 200},  {1s, 300},
                                          {1500ms, 300}, {1490ms, 400}, {-1h, 100}};
    for (const auto& [time, sum] : sums) {
        counter.Add(kNoon + time, 100);
        EXPECT_EQ(counter.GetBytes(), sum);
    }

    counter.Clear();
    for (int frame = 0; frame < 1500; ++frame)
        counter.Add(kNoon, 1);
    EXPECT_EQ(counter.GetBytes(), 1000) << "a camera clock that stands still grows no list";
}

}  // namespace
}  // namespace kelvo::test
