#include <thread>

#include "core/optolink/EventFrames.h"
#include "core/playback/calendar/RecordedEvents.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/FrameLog.h"
#include "tests/support/RecordedStore.h"

namespace kelvo::test {
namespace {

const FileTime kLongAgo = At("2000-01-01 00:00:00");

FileTime Now() {
    return SystemClock().Now();
}

// What the store of a stopped recorder holds.
class StoreOf {
public:
    explicit StoreOf(const TestRecorder& recorder)
        : store_({.channelCount = TestRecorder::kChannels},
                 {FolderInfo::ForAllChannels(recorder.video.Path(), TestRecorder::kChannels)}) {}

    // Null when there is none.
    FramePtr LastFrame(int channel) const {
        const auto search = store_.OpenSearch(channel, kLongAgo, Now() + 24h, Trim::No);
        FramePtr last = search ? search->ReadPrevKeyFrame() : nullptr;
        while (const FramePtr frame = last ? search->ReadNextFrame() : nullptr)
            last = frame->time >= last->time ? frame : last;
        return last;
    }

    std::vector<EventSpan> Events(int channel, FrameType type) const {
        return PairEvents(store_.GetRecordTimeList(channel, kLongAgo, Now() + 24h, type));
    }

private:
    StorageSystem store_;
};

TEST(LocalSite, ManualRecordingStoresWhatThePanesAreShown) {
    FrameLog shown;
    TestRecorder recorder;
    recorder.AddCamera(1);
    recorder.Start();
    EXPECT_EQ(recorder.Live().State(0).message, "No IPCam");
    const auto subscription = recorder.Live().Subscribe(1, std::bind_front(shown.Handler(), 1));

    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(1).recording && !shown.Video().empty(); }));
    EXPECT_EQ(shown.All().front()->type, FrameType::System);
    EXPECT_FALSE(recorder.site->Storage().GetRecordPeriods(1, RecordKind::Video).empty());
    EXPECT_GT(recorder.Live().BytesPerSecond(1), 0);

    recorder.Live().SetManualRecording(false);
    EXPECT_FALSE(recorder.Live().State(1).recording);
    recorder.site.reset();
    EXPECT_EQ(recorder.LogCount("User", "Emergency recordStart"), 1);
    EXPECT_EQ(recorder.LogCount("User", "Emergency recordStop"), 1);
    for (const char* line : {"Kelvo Vault startup", "Ch 02 - Connect", "Kelvo Vault shutdown"})
        EXPECT_EQ(recorder.LogCount("System", line), 1) << line;
}

TEST(LocalSite, LoginAndLogoutAreLoggedButTheAutomaticLogoutIsNot) {
    TestRecorder recorder;
    recorder.Start();
    LocalSite& site = *recorder.site;
    QStringList messages;
    QObject::connect(&site, &Site::Message, [&](const QString& line) { messages.append(line); });

    ASSERT_TRUE(site.Accounts().Login("admin", TestRecorder::kAdminPassword));
    ASSERT_TRUE(site.Accounts().Save(site.Accounts().Table()));
    site.Logout();
    ASSERT_TRUE(site.Accounts().Login("admin", TestRecorder::kAdminPassword));
    site.AutoLogout();

    EXPECT_FALSE(site.IsLoggedIn());
    EXPECT_THAT(messages, testing::ElementsAre("admin@admin Login", "admin@admin Logout", "admin@admin Login",
                                               "Auto Logout"));
    EXPECT_EQ(recorder.LogCount("User", "admin@admin Login"), 2);
    EXPECT_EQ(recorder.LogCount("User", "Logout"), 1);
}

// A client's switch that the camera has not yet answered when the recorder stops, on every camera: the
// answers come back while the cameras close, before anything they call goes, the stop keeps within its
// three seconds, and the last video is in the store.
TEST(LocalSite, StopsWithCameraWritesUnderWayInItsBoundAndKeepsTheLastVideo) {
    TestRecorder recorder;
    for (int channel = 0; channel < TestRecorder::kChannels; ++channel)
        recorder.AddCamera(channel);
    recorder.Start();
    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(
        WaitFor([&] { return !recorder.site->Storage().GetRecordPeriods(1, RecordKind::Video).empty(); }));
    for (int channel = 0; channel < TestRecorder::kChannels; ++channel) {
        recorder.Simulated(channel)->HoldRequests(true);
        recorder.site->Settings().SwitchOutputs(channel, {true, false, false, false}, {{true}},
                                                [](const OutputOutcome&) {});
    }

    const FileTime stopping = Now();
    const auto asked = std::chrono::steady_clock::now();
    recorder.site.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
    const FramePtr last = StoreOf(recorder).LastFrame(1);
    ASSERT_TRUE(last);
    EXPECT_GE(last->time, stopping - 200ms);
    EXPECT_EQ(recorder.LogCount("System", "Kelvo Vault shutdown"), 1);
}

// The windows go after the start of the stop: the camera setup takes back its previews as it goes, and a
// pane's detector may still see a picture. No camera connects again, and nothing more is recorded.
TEST(LocalSite, NothingThatGoesAfterTheStartOfTheStopConnectsOrRecords) {
    TestRecorder recorder;
    recorder.AddCamera(1);
    recorder.Start();
    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(1).recording; }));
    ChannelSettings edited = recorder.site->Settings().StoredChannel(1);
    edited.camera.Tag = "Gate";
    recorder.site->Settings().PreviewChannel(1, edited);

    recorder.site->BeginStop();
    const FileTime stopped = Now();
    recorder.site->Settings().RevertChannels();
    EXPECT_EQ(recorder.Live().Camera(1).GetLinkStatus(), LinkStatus::NoLink);
    recorder.Send(1, optolink::DetectionFrame(Now(), DetectType::Boundary, true, {}));
    std::this_thread::sleep_for(300ms);  // for the pictures of a link opened again
    recorder.site.reset();

    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Detect : Boundary"), 0);
    const StoreOf store(recorder);
    const FramePtr last = store.LastFrame(1);
    ASSERT_TRUE(last);
    EXPECT_LE(last->time, stopped);
    EXPECT_THAT(store.Events(1, FrameType::Detection), testing::IsEmpty());
}

// Each run has its own motion, alarm and detection: a stop ends them, in the logs and in the store, at its
// time.
TEST(LocalSite, AStopEndsTheEventsUnderWayAndTheNextStartHasItsOwn) {
    TestRecorder recorder;
    FileTime stopping;
    FileTime stopped;
    for (int run = 0; run < 2; ++run) {
        recorder.AddCamera(1);
        recorder.Start();
        recorder.Live().SetManualRecording(true);
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(1).recording; }));
        recorder.Send(1, optolink::MotionFrame(Now(), true));
        recorder.Send(1, optolink::AlarmFrame(Now(), 1, true));
        recorder.Send(1, optolink::DetectionFrame(Now(), DetectType::Boundary, true, {}));
        if (run == 0) {
            stopping = Now();
            recorder.Reopen();
            stopped = Now();
        }
    }
    recorder.site.reset();

    EXPECT_EQ(recorder.LogCount("Motion", "Ch 02 - Motion Start"), 2);
    EXPECT_EQ(recorder.LogCount("Motion", "Ch 02 - Motion Stop"), 2);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Alarm Start"), 2);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Alarm Stop"), 2);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Detect : Boundary Stop"), 2);
    const StoreOf store(recorder);
    for (const FrameType type : {FrameType::Motion, FrameType::Alarm, FrameType::Detection}) {
        SCOPED_TRACE(int(type));
        const std::vector<EventSpan> events = store.Events(1, type);
        ASSERT_EQ(events.size(), 2);
        EXPECT_GE(events[0].end, stopping);
        EXPECT_LE(events[0].end, stopped);
        EXPECT_GT(events[1].start, stopped);
        EXPECT_GT(events[1].end, events[1].start);
    }
}

// A recorder that ended without its stop left a motion, an alarm and a detection begun: the next start ends
// them where the channel's recording ends, and leaves an event that has ended, and another channel, as they
// are. Its last group of pictures begins in one minute and runs into the next, which holds no file of it: the
// events end at the last instant of the minute in which it is filed.
TEST(LocalSite, AfterACrashTheNextStartEndsTheEventsWhereTheRecordingEnds) {
    TestRecorder recorder;
    const Clip clip = MakeClip({.frameCount = 10, .gopLength = 5});
    const FileTime start = (Now() - 1h).Floor(1min) + 57s + 100ms;
    RecordedStore::RecordClip(recorder.site->Storage(), 1, clip, start, 3s,
                              {RecordedStore::Event(FrameType::Motion, start + 1s, true),
                               RecordedStore::Event(FrameType::Alarm, start + 2s, true),
                               RecordedStore::Event(FrameType::Detection, start + 2s, true)});
    RecordedStore::RecordClip(recorder.site->Storage(), 2, clip, start, 3s,
                              {RecordedStore::Event(FrameType::Motion, start + 1s, true),
                               RecordedStore::Event(FrameType::Motion, start + 2s, false)});
    recorder.site.reset();  // nothing is ended without the services
    recorder.Reopen();
    recorder.site.reset();

    const StoreOf store(recorder);
    const FileTime last = store.LastFrame(1)->time;
    EXPECT_EQ(last, start + 3s - 40ms);
    const FileTime end = last.Floor(1min) - 1ms;
    EXPECT_THAT(store.Events(1, FrameType::Motion), testing::ElementsAre(EventSpan{start + 1s, end}));
    EXPECT_THAT(store.Events(1, FrameType::Alarm), testing::ElementsAre(EventSpan{start + 2s, end}));
    EXPECT_THAT(store.Events(1, FrameType::Detection), testing::ElementsAre(EventSpan{start + 2s, end}));
    EXPECT_THAT(store.Events(2, FrameType::Motion), testing::ElementsAre(EventSpan{start + 1s, start + 2s}));
}

}  // namespace
}  // namespace kelvo::test
