#include <latch>

#include "core/storage/FrameQueueManager.h"
#include "tests/core/storage/StoreFixture.h"
#include "tests/support/Clips.h"

namespace kelvo::test {
namespace {

// "K1.5" is a key frame at 12:00:01.5; P predicted, A audio, | marker, S and J system frames of H.264 and
// JPEG; M and m a motion's start and end, L and l those of alarm input 1, N and n those of input 2, T and t
// those of a tampering, B and b those of a boundary crossed, whose start tells where its object is.
const std::map<QChar, FrameType> kTypes = {
    {'K', FrameType::Key},    {'P', FrameType::Predicted}, {'A', FrameType::Audio},
    {'|', FrameType::Marker}, {'M', FrameType::Motion},    {'L', FrameType::Alarm},
    {'N', FrameType::Alarm},  {'T', FrameType::Detection}, {'B', FrameType::Detection}};
constexpr uint8_t kTampering = 14;
constexpr uint8_t kBoundary = 7;

// As a camera's driver makes it: a tampering tells no place, and a boundary's start its object's.
FramePtr DetectionFrame(FileTime time, uint8_t type, uint8_t on) {
    std::array<uint8_t, 28> data{on, type};
    if (type == kBoundary && on)
        data[20] = data[22] = data[24] = data[26] = 9;
    return FrameFactor::CreateFrame(FrameType::Detection, time, data);
}

FramePtr Frame(const QString& word) {
    const FileTime time =
        Today("12:00:00") + std::chrono::milliseconds(qRound(word.mid(1).toDouble() * 1000));
    const QChar letter = word[0].toUpper();
    const uint8_t on = word[0].isUpper();
    if (letter == 'M')
        return FrameFactor::CreateFrame(FrameType::Motion, time, std::array{on});
    if (letter == 'L' || letter == 'N')
        return FrameFactor::CreateFrame(FrameType::Alarm, time, std::array{on, uint8_t(letter == 'N')});
    if (letter == 'T' || letter == 'B')
        return DetectionFrame(time, letter == 'B' ? kBoundary : kTampering, on);
    if (kTypes.contains(letter))
        return Picture(kTypes.at(letter), time);
    return SystemFrame(time, word[0] == 'J' ? VideoCodec::MotionJpeg : VideoCodec::H264);
}

// The word of a frame that the queue made: an event, with its new time.
QString WordOf(const tagFrame& event) {
    const auto found = std::ranges::find_if(kTypes, [&](const auto& type) {
        const uint8_t detail = VornStorage::DataByte(event, 1);
        if (event.type == FrameType::Detection)
            return (type.first == 'T' && detail == kTampering) || (type.first == 'B' && detail == kBoundary);
        return type.second == event.type && (type.first == 'N') == (detail == 1);
    });
    const QChar letter = VornStorage::DataByte(event, 0) ? found->first : found->first.toLower();
    return letter + QString::number(double((event.time - Today("12:00:00")) / 1ms) / 1000);
}

// Pushes `script`, where "end" ends the stream, "cut" breaks it off and "close" ends the recording; gives
// what became due, as in "[S] [K1 P1.5]".
QString Due(ChannelQueue& queue, const QString& script) {
    std::map<FramePtr, QString> words;
    for (const QString& word : script.split(' ')) {
        if (word == "end")
            queue.Finish();
        else if (word == "cut")
            queue.EndStream();
        else if (word == "close")
            queue.Close();
        else
            queue.Push(words.emplace(Frame(word), word).first->first);
    }
    QStringList gops;
    while (const std::optional<VornGOP> gop = queue.TakeDue()) {
        QStringList frames;
        for (const FramePtr& frame : *gop)
            frames << (words.contains(frame) ? words[frame] : WordOf(*frame));
        gops << '[' + frames.join(' ') + ']';
    }
    return gops.join(' ');
}

ChannelQueue Queue(const RecordSettings& settings) {
    ChannelQueue queue(Today("11:00:00"));
    queue.SetSettings(settings);
    return queue;
}

TEST(ChannelQueueTest, CutsGops) {
    const std::pair<QString, QString> cases[] = {
        {"S K P P K P", "[S] [K P P]"},
        {"S P A K P S A K K", "[S A] [K P] [S A] [K]"},
        {"J K0.1 K0.6 A1 K1.2 K1.8 K2 K62 K63", "[J] [K0.1 K0.6 A1] [K1.2 K1.8] [K2] [K62]"},
        {"J K K0.5 S K1 K1.5", "[J] [K K0.5] [S] [K1]"},
        {"S K P K P | P K", "[S] [K P] [| P]"},
        {"S A | K K", "[S] [|] [K]"},
        {"S K " + QString("P ").repeated(8192) + "K", "[S] [K" + QString(" P").repeated(8191) + "] [P]"},
        {"S K S " + QString("P ").repeated(9000) + "K K", "[S] [K] [S] [K]"},
    };
    for (const auto& [script, expected] : cases) {
        ChannelQueue queue = Queue({.schedule = true});
        EXPECT_EQ(Due(queue, script), expected);
    }
}

// A camera reports an input or a motion that is on when the stream starts, often before its first picture:
// the event begins with the first key frame. One that is over by then, or never sees a picture, leaves
// nothing behind; an end of what the stream before recorded as begun is kept.
TEST(ChannelQueueTest, AnEventBeforeTheFirstPictureBeginsWithIt) {
    const std::pair<QString, QString> cases[] = {
        {"L0 S0.1 P0.2 K1 P1.5 K2", "[S0.1] [K1 L1 P1.5]"},
        {"S0 L0.2 M0.3 K1 K2", "[S0] [K1 L1 M1]"},
        {"S0 L0.1 L0.2 N0.3 K1 K2", "[S0] [K1 L1]"},
        {"S0 L0.1 l0.2 M0.3 K1 K2", "[S0] [K1 M1]"},
        {"S0 N0.1 L0.2 n0.3 K1 K2", "[S0] [K1 N1]"},
        {"S0 L0.1 | K1 K2", "[S0] [|] [K1]"},
        {"S0 K1 L1.5 K2 S3 l3.2 L3.4 l3.5 K4 K5", "[S0] [K1 L1.5] [K2] [S3] [K4 l4]"},
        {"S0 K1 L1.5 K2 S3 l3.2 l3.3 L3.4 K4 K5", "[S0] [K1 L1.5] [K2] [S3] [K4 l4 L4]"},
        {"L0 S0.1 P0.2 end", "[S0.1]"},
        {"S0 K1 L1.5 K2 l2.5 end", "[S0] [K1 L1.5] [K2 l2.5]"},
        {"S0 K1 L1.5 K2 l3 cut L4 P4.5 S5 K6 K7", "[S0] [K1 L1.5] [K2 l2] [S5] [K6 L6]"},
        {"S0 K1 L1.5 K2 cut l2 L3 K4 K5", "[S0] [K1 L1.5] [K2] [K4 l4 L4]"},
        // Told after the last picture, as while a camera froze: an end is stored at that picture, and
        // a start waits for the next stream.
        {"S0 K1 L1.2 P1.5 M3 l3.3 cut K5 K6", "[S0] [K1 L1.2 P1.5 l1.5] [K5 M5]"},
        {"S0 K1 L1.2 P1.5 M3 m3.2 l3.3 cut K5 K6", "[S0] [K1 L1.2 P1.5 l1.5] [K5]"},
    };
    for (const auto& [script, expected] : cases) {
        ChannelQueue queue = Queue({.schedule = true});
        EXPECT_EQ(Due(queue, script), expected) << script.toStdString();
    }
}

// A detection told again as it stands, as at a camera's new subscription or after the recorder ended it
// at a lost link, is not recorded again; a start that tells where its object has moved to is.
TEST(ChannelQueueTest, ADetectionToldAgainAsItStandsIsNotRecordedAgain) {
    const std::pair<QString, QString> cases[] = {
        {"S0 K1 T1.2 T1.5 K2 T2.5 t2.6 t2.7 K3 T3.5 K4", "[S0] [K1 T1.2] [K2 t2.6] [K3 T3.5]"},
        {"S0 T0.1 T0.2 K1 t1.5 K2 t2.5 K3", "[S0] [K1 T1 t1.5] [K2]"},
        {"S0 K1 B1.2 B1.5 K2 b2.5 b2.6 K3 K4", "[S0] [K1 B1.2 B1.5] [K2 b2.5] [K3]"},
        {"S0 K1 T1.2 B1.3 t1.4 K2 b2.5 T2.6 K3", "[S0] [K1 T1.2 B1.3 t1.4] [K2 b2.5 T2.6]"},
    };
    for (const auto& [script, expected] : cases) {
        ChannelQueue queue = Queue({.schedule = true});
        EXPECT_EQ(Due(queue, script), expected) << script.toStdString();
    }
}

// An event under way as the channel begins to record, by its schedule or for an alarm, begins with the
// first GOP recorded; one that is over by then leaves nothing. A channel's alarm lasts while any of its
// inputs is on, and a start or end that changes nothing, as a camera tells again, is not recorded.
TEST(ChannelQueueTest, AnEventUnderWayWhenTheChannelBeginsToRecordBeginsWithIt) {
    struct Case {
        RecordSettings before;
        QString script;
        RecordSettings after;
        QString then;
        QString expected;  // what the second part makes due
    };
    const RecordSettings normal{.schedule = true};
    const Case cases[] = {
        {{}, "S0 L0.1 K1 P1.5 K2 K3", normal, "K4 K5", "[K3 L3] [K4]"},
        {{}, "S0 M0.1 K1 L1.5 K2 K3", normal, "K4 l4.5 K5", "[K3 M3 L3] [K4 l4.5]"},
        {{}, "S0 L0.1 K1 l1.5 K2 K3", normal, "K4 K5", "[K3] [K4]"},
        {{.preRecord = 5s},
         "S0 M0.1 K1 m1.5 K2 K3",
         {.onAlarm = true, .preRecord = 5s},
         "K4 L4.5 K5",
         "[K1 M1 m1.5] [K2] [K3] [K4 L4.5]"},
        {{}, "S0 M0.1 K1 K2 K3", {.onAlarm = true}, "K4 L4.5 K5 K6", "[K4 M4 L4.5] [K5]"},
        {{}, "S0 M0.1 K1 K2 K3", {.onAlarm = true}, "| K4 L4.5 K5 K6", "[|] [K4 M4 L4.5] [K5]"},
        {{.onAlarm = true},
         "S0 K1 L1.2 K2 N2.5 K3 l3.5 K4",
         {.onAlarm = true},
         "K5 K6 n6.5 K7 K8 K9",
         "[K4] [K5] [K6 n6.5]"},
        {normal, "S0 K1 L1.2 K2 L2.5 m2.6 K3", normal, "l3.5 l3.6 K4 K5", "[K3 l3.5] [K4]"},
    };
    for (const Case& test : cases) {
        ChannelQueue queue = Queue(test.before);
        const QString before = Due(queue, test.script);
        queue.SetSettings(test.after);
        EXPECT_EQ(Due(queue, test.then), test.expected)
            << test.script.toStdString() << " / " << before.toStdString();
    }
}

// Where a channel stops recording, by its schedule, the Record button, or at the end, what is under way ends
// at its last recorded picture, and begins again with the first GOP recorded if it is still on then. So an
// end that comes while the channel does not record changes nothing, and no event spans a time without video.
TEST(ChannelQueueTest, AnEventUnderWayWhenTheChannelStopsRecordingEndsWithItsLastPicture) {
    const RecordSettings normal{.schedule = true};
    const std::pair<std::vector<std::pair<RecordSettings, QString>>, QString> cases[] = {
        {{{normal, "S0 K1 L1.2 P1.5 K2 P2.5"}, {{}, "K3 P3.5 K4 K5 K6"}},
         "[S0] [K1 L1.2 P1.5] [K2 P2.5] [l2.5]"},
        {{{normal, "S0 K1 L1.2 M1.3 K2 P2.5"}, {{}, "K3 l3.2 P3.5 K4 K5 K6"}},
         "[S0] [K1 L1.2 M1.3] [K2 P2.5] [m2.5 l2.5]"},
        {{{normal, "S0 K1 L1.2 K2 P2.5"}, {{}, "K3 K4 K5 l5.5 K6 K7"}, {normal, "K8 L8.5 K9 l9.2 K10"}},
         "[S0] [K1 L1.2] [K2 P2.5] [l2.5] [K7] [K8 L8.5] [K9 l9.2]"},
        {{{normal, "S0 K1 L1.2 K2"}, {{}, "K3 K4 K5"}, {normal, "K6 K7"}},
         "[S0] [K1 L1.2] [K2] [l2] [K5 L5] [K6]"},
        {{{normal, "S0 K1 T1.2 K2 P2.5"}, {{.preRecord = 60s}, "K3 K4 close"}},
         "[S0] [K1 T1.2] [K2 P2.5] [t2.5]"},
        {{{{.onAlarm = true}, "S0 K1 L1.2 M1.3 K2 P2.5 l2.7 K3"}, {{.onAlarm = true}, "K4 K5 m5.5 K6"}},
         "[S0] [K1 L1.2 M1.3] [K2 P2.5 l2.7] [m2.5]"},
        {{{{.onMotion = true}, "S0 K1 M1.2 N1.3 K2 m2.5 K3"}, {{.onMotion = true}, "K4 K5 M5.5 K6"}},
         "[S0] [K1 M1.2 N1.3] [K2 m2.5] [n2] [K5 N5 M5.5]"},
    };
    for (const auto& [steps, expected] : cases) {
        ChannelQueue queue = Queue(steps.front().first);
        QStringList due;
        for (const auto& [settings, script] : steps) {
            queue.SetSettings(settings);
            due << Due(queue, script);
        }
        due.removeAll("");
        EXPECT_EQ(due.join(' '), expected) << steps.front().second.toStdString();
    }
}

TEST(ChannelQueueTest, ARecordingThatEndsWithinAGopKeepsThatGop) {
    ChannelQueue queue = Queue({});
    Due(queue, "S0 K0 P1");
    queue.SetSettings({.schedule = true});
    Due(queue, "P20");
    queue.SetSettings({});
    EXPECT_TRUE(Due(queue, "P40 K60 P80 K120").endsWith("P40]"));
}

TEST(ChannelQueueTest, AMarkerDropsThePreRecordingButNoSystemFrame) {
    ChannelQueue queue = Queue({.preRecord = 60s});
    EXPECT_EQ(Due(queue, "K1 K2 S3 K3 K4 |5"), "[S3]");
}

TEST(ChannelQueueTest, AFullQueueLosesTheNewestVideoButNoSystemFrame) {
    ChannelQueue queue = Queue({.schedule = true});
    EXPECT_EQ(Due(queue, QString("K1 ").repeated(128) + "K2 S3 K3 S4 K4 K5"),
              QString("[K1] ").repeated(128) + "[S4]");
}

TEST(ChannelQueueTest, AStreamWithoutFurtherKeyFramesTakesBoundedMemory) {
    ChannelQueue queue = Queue({.schedule = true});
    const FramePtr megabyte = Picture(FrameType::Predicted, Today("12:00:00"), 1 << 20);
    queue.Push(Frame("K0"));
    for (int i = 0; i < 1000; ++i)
        queue.Push(megabyte);
    std::vector<uint64_t> megabytes;
    while (const std::optional<VornGOP> gop = queue.TakeDue())
        megabytes.push_back(VornStorage::BodySize(*gop) >> 20);
    EXPECT_EQ(megabytes, std::vector<uint64_t>(8, 32));
}

TEST(ChannelQueueTest, PreRecordingGoesOnAfterTheClockIsSetBack) {
    ChannelQueue queue = Queue({.preRecord = 5s});
    EXPECT_EQ(Due(queue, "K3600 K3601 S0 K0"), "[S0]");
}

TEST(ChannelQueueTest, RecordsAroundEvents) {
    struct Case {
        RecordSettings settings;
        FrameType event;
        uint8_t countsAsMotion;
        std::pair<int, int> seconds;  // of the first and last GOP
    };
    const std::pair none(0, 0);
    const Case cases[] = {
        {{.onMotion = true, .preRecord = 5s, .postRecord = 10s}, FrameType::Motion, 0, {14, 39}},
        {{.onAlarm = true, .preRecord = 5s, .postRecord = 10s}, FrameType::Alarm, 0, {14, 39}},
        {{.onMotion = true}, FrameType::Motion, 0, {19, 30}},
        {{.onMotion = true}, FrameType::Detection, 1, {19, 30}},
        {{.onMotion = true}, FrameType::Detection, 0, none},
        {{.onMotion = true}, FrameType::Alarm, 0, none},
        {{.onAlarm = true}, FrameType::Motion, 0, none},
        {{.preRecord = 5s}, FrameType::Motion, 0, none},
    };
    for (const Case& test : cases) {
        ChannelQueue queue = Queue(test.settings);
        for (int second = 0; second < 60; ++second) {
            const VornGOP gop = Gop(Today("12:00:00") + second * 1s);
            queue.Push(gop[0]);
            if (second == 20 || second == 30)
                queue.Push(FrameFactor::CreateFrame(test.event, gop[0]->time,
                                                    std::array{uint8_t(second == 20), test.countsAsMotion}));
            queue.Push(gop[1]);
        }
        queue.Finish();
        std::vector<int> seconds;
        while (const std::optional<VornGOP> gop = queue.TakeDue())
            seconds.push_back(gop->front()->time.TimeOfDay().second());
        EXPECT_EQ(seconds.empty() ? none : std::pair(seconds.front(), seconds.back()), test.seconds)
            << &test - cases;
        EXPECT_TRUE(seconds.empty() || std::ssize(seconds) == seconds.back() - seconds.front() + 1);
    }
}

TEST(RecordingReporterTest, WarnsOnceAndLightsTheIndicator) {
    FakeClock clock;
    QStringList calls;
    RecordingReporter reporter(
        {.recorded = [&](int, int ticks) { calls << QString::number(ticks); },
         .storageFull = [&] { calls << "full"; },
         .writeFailed = [&](int, StorageError error) { calls << StorageErrorText(error); }},
        clock);
    const auto report = [&](StorageError result, const VornGOP& gop = {Frame("K0"), Frame("P0.2")}) {
        reporter.Report(0, gop, result);
        return std::exchange(calls, {}).join(", ");
    };
    EXPECT_EQ(report(StorageError::None, {Frame("K0"), Frame("P2.4")}), "6");
    EXPECT_EQ(report(StorageError::None, {Frame("l2.4"), Frame("m2.4")}), "");
    EXPECT_EQ(report(StorageError::DiskFull), "Disk space is not enough, full");
    EXPECT_EQ(report(StorageError::DiskFull), "");
    EXPECT_EQ(report(StorageError::None), "3");
    clock.Advance(11s);
    EXPECT_EQ(report(StorageError::None, {Frame("S")}), "");
    EXPECT_EQ(report(StorageError::LimitReached), "Reach the limitation size");
    report(StorageError::None);
    EXPECT_EQ(report(StorageError::LimitReached), "Reach the limitation size, full");
    reporter.RearmStorageWarning();
    EXPECT_EQ(report(StorageError::LimitReached), "full");
}

class FrameQueueManagerTest : public StoreTest {
protected:
    // Records the clip on channel 1 and stops.
    void RecordClip(const Clip& clip, const RecordingCallbacks& callbacks = {}) {
        FrameQueueManager manager(kChannels, *store, callbacks, clock);
        EXPECT_FALSE(manager.PushFrame(kChannels, clip.systemFrame) || manager.SetScheduleRecord(-1, true));
        manager.SetScheduleRecord(1, true);
        manager.PushFrame(1, clip.systemFrame);
        for (const FramePtr& frame : clip.frames)
            manager.PushFrame(1, frame);
    }
};

TEST_F(FrameQueueManagerTest, H264AcrossMidnightReadsBackIdenticalAfterACleanStop) {
    const Clip clip = MakeClip({.frameCount = 110, .start = Today("23:59:57.500")});
    Open();
    RecordClip(clip);
    Open();
    EXPECT_EQ(List("a"), (QStringList{"20090113", "20090114", "DateSizes.idx"}));
    EXPECT_TRUE(SameFrames(Recorded(1), clip.frames));
    const auto nextDay =
        store->OpenSearch(1, Today("00:00:00") + 24h, Today("01:00:00") + 24h, Trim::ToRange);
    EXPECT_EQ(StreamInfo::From(*nextDay->ReadNextFrame()), clip.info);
}

// Of the events that wait for a stream's first picture, those beyond the most that can wait are not
// recorded, and said so once for that picture.
TEST_F(FrameQueueManagerTest, AnEventDroppedBeforeTheFirstPictureIsTold) {
    Clip clip{.systemFrame = SystemFrame()};
    for (int type = 20; type < 100; ++type) {
        clip.frames.push_back(FrameFactor::CreateFrame(FrameType::Detection, Today("12:00:00"),
                                                       std::array{uint8_t(1), uint8_t(type)}));
    }
    clip.frames.push_back(Picture(FrameType::Key, Today("12:00:01")));
    clip.frames.push_back(Picture(FrameType::Key, Today("12:00:02")));
    int told = 0;
    Open();
    RecordClip(clip, {.eventDropped = [&](int channel) { told += channel == 1; }});
    EXPECT_EQ(told, 1);
    Open();
    // Each begun, and ended at the stop.
    const auto detections =
        store->GetRecordTimeList(1, Today("12:00:00"), Today("12:01:00"), FrameType::Detection);
    EXPECT_EQ(std::ranges::count(detections, 1, &RecordEvent::state), GopCutter::kMaxEarlyEvents);
    EXPECT_EQ(std::ranges::count(detections, 0, &RecordEvent::state), GopCutter::kMaxEarlyEvents);
}

// A door open throughout a period and the pause after it, shut unseen, then opened and shut in the next
// period; a motion on to the stop. Read after the stop, the store ends each at its period's last picture
// and begins it again with the next period, as the event lists pair them.
TEST_F(FrameQueueManagerTest, EventsUnderWayEndWhereTheirChannelStopsRecording) {
    Open();
    {
        FrameQueueManager manager(kChannels, *store, {}, clock);
        manager.SetPreRecordTime(1, 2s);
        manager.PushFrame(1, SystemFrame(Today("12:00:00")));
        for (int second = 0; second < 20; ++second) {
            const FileTime time = Today("12:00:00") + second * 1s;
            manager.SetScheduleRecord(1, second < 5 || second >= 14);
            const VornGOP gop = Gop(time);
            manager.PushFrame(1, gop[0]);
            if (second == 1)
                manager.PushFrame(1, EventFrame(FrameType::Motion, time + 100ms, true));
            if (second == 2 || second == 10 || second == 15 || second == 17)
                manager.PushFrame(1, EventFrame(FrameType::Alarm, time + 200ms, second == 2 || second == 15));
            manager.PushFrame(1, gop[1]);
        }
    }
    Open();
    EXPECT_EQ(KeyTimes(1),
              "12:00:00 12:00:01 12:00:02 12:00:03 12:00:04 12:00:11 12:00:12 12:00:13 12:00:14 "
              "12:00:15 12:00:16 12:00:17 12:00:18 12:00:19");
    EXPECT_EQ(Events(FrameType::Alarm, 1), "12:00:02.2+ 12:00:04.5- 12:00:15.2+ 12:00:17.2-");
    EXPECT_EQ(Events(FrameType::Motion, 1), "12:00:01.1+ 12:00:04.5- 12:00:11+ 12:00:19.5-");
}

TEST_F(FrameQueueManagerTest, VeryLongGopsAreRecordedWhole) {
    // At 25 pictures a second: a GOP of one minute, one of six that is stored in two pieces, a short one.
    Clip clip{.systemFrame = SystemFrame()};
    for (int i = 0; i < 10'600; ++i) {
        const FrameType type = i == 0 || i == 1500 || i == 10'500 ? FrameType::Key : FrameType::Predicted;
        clip.frames.push_back(Picture(type, Today("12:00:00") + i * 40ms));
    }
    Open();
    RecordClip(clip);
    EXPECT_TRUE(SameFrames(Recorded(1), clip.frames));
    EXPECT_EQ(Describe(ReadAll(*Search(1), &SearchResult::ReadPrevKeyFrame)),
              "S320 K12:07:00 K12:01:00 K12:00:00");
    EXPECT_EQ(std::ranges::count_if(ReadAll(*Search(1), &SearchResult::ReadNextKeyFrame), &tagFrame::IsVideo),
              3);
    const std::optional<EventFrames> event = store->FindEventFrames(1, Today("12:06:40"));
    ASSERT_TRUE(event);
    EXPECT_TRUE(SameFrames(event->frames, {&clip.frames[1500], &clip.frames[10'001]}));
}

TEST_F(FrameQueueManagerTest, MotionJpegGivesOneGopASecond) {
    const Clip clip = MakeClip({.codec = VideoCodec::MotionJpeg, .frameRate = 5, .frameCount = 15});
    Open();
    RecordClip(clip);
    EXPECT_TRUE(SameFrames(Recorded(1), clip.frames));
    EXPECT_EQ(Describe(ReadAll(*Search(1), &SearchResult::ReadPrevKeyFrame)),
              "S320 K12:00:02 K12:00:01 K12:00:00");
}

TEST_F(FrameQueueManagerTest, AFullStoreWithoutOverwritingWarnsOnce) {
    FolderInfo folder = Folder("a");
    folder.limit = 20'000;
    Open({folder});
    store->SetRecycleStepMinutes(0);
    int warnings = 0;
    RecordClip(MakeClip({.gopLength = 5}), {.storageFull = [&] { ++warnings; }});
    EXPECT_EQ(warnings, 1);
}

TEST_F(FrameQueueManagerTest, FramesAreTakenAndSearchedWhileTheWriterIsHeldUp) {
    Open();
    std::latch heldUp(1);
    {
        FrameQueueManager manager(kChannels, *store, {.recorded = [&](int, int) { heldUp.wait(); }}, clock);
        manager.SetScheduleRecord(0, true);
        for (int second = 0; second < 100; ++second)
            manager.PushFrame(0, Picture(FrameType::Key, Today("12:00:00") + second * 1s));
        manager.SetScheduleRecord(0, false);
        heldUp.count_down();
        EXPECT_LE(Recorded().size(), 99);
    }
    EXPECT_EQ(Recorded().size(), 100);
}

}  // namespace
}  // namespace kelvo::test
