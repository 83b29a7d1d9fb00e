// Events that a killed recorder left begun, across further crashes, rebuilt indexes and clean stops.
#include "tests/core/storage/StoreFixture.h"
#include "tests/support/StoreChecks.h"

namespace kelvo::test {
namespace {

using namespace VornStorage;

const QString kDay = "a/20090113/";
constexpr FrameType kKinds[] = {FrameType::Motion, FrameType::Alarm, FrameType::Detection};

class CrashedEventsTest : public StoreTest {
protected:
    // The files stay as the store has them at this moment, as after a kill -9.
    void Crash() {
        const auto files = Snapshot();
        store.reset();
        Restore(files);
    }
    void Start(const std::vector<FolderInfo>& folders) {
        Open(folders);
        store->EndUnfinishedEvents();
    }
    void Start() { Start({Folder("a")}); }
    void StartAndStop() {
        Start();
        store.reset();
    }

    // "12:00:01+ 12:00:11.5- | ..." for motion, alarm and detection.
    QString AllEvents(int channel = 0) const {
        QStringList kinds;
        for (const FrameType type : kKinds)
            kinds << Events(type, channel);
        return kinds.join(" | ");
    }

    // The ends are no place to start playing from, forward or backward.
    QString NotKeyFramesReadAsKeyFrames() const {
        QStringList found;
        for (const auto read : {&SearchResult::ReadNextKeyFrame, &SearchResult::ReadPrevKeyFrame}) {
            for (const FramePtr& frame : ReadAll(*Search(), read)) {
                if (!frame->IsKey() && frame->type != FrameType::System)
                    found << QString::number(int(frame->type));
            }
        }
        return found.join(' ');
    }

    // The dates that EventDates.idx names; "none" without the file.
    QString NamedDates() const {
        if (!temp.Has("a/EventDates.idx"))
            return "none";
        const QByteArray file = temp.Read("a/EventDates.idx");
        QStringList dates;
        for (qsizetype at = 24; at + 5 <= file.size() - 4; at += 5)
            dates << QString::number(ByteReader(AsBytes(file.mid(at + 1, 4))).Read<uint32_t>());
        return dates.join(' ');
    }

    void FirstRun() {
        Open();
        Record({"12:00:00"});
        RecordEvent("12:00:01", FrameType::Motion, true);
        RecordEvent("12:00:02", FrameType::Alarm, true);
        RecordEvent("12:00:03", FrameType::Detection, true);
        Record({"12:00:04", "12:00:11"});
        Record({"12:00:05"}, 1);
    }
};

// A camera raises motion, an alarm input and a detection; the recorder is killed, started, killed again and
// started once more. No period may span a death, whether the second run records in the same minute or
// later, or not at all, and however often the event index is rebuilt.
TEST_F(CrashedEventsTest, EachPeriodEndsAtTheLastFrameBeforeItsCrash) {
    const QString firstKeys = "12:00:00 12:00:01 12:00:02 12:00:03 12:00:04 12:00:11";
    const QString firstEnds = "12:00:01+ 12:00:11.5- | 12:00:02+ 12:00:11.5- | 12:00:03+ 12:00:11.5-";
    struct Case {
        const char* name;
        QStringList secondRun;  // the first of them with a motion
        QString events;
    };
    const Case cases[] = {
        {"in the same minute",
         {"12:00:21", "12:00:22"},
         "12:00:01+ 12:00:11.5- 12:00:21+ 12:00:22.5- | 12:00:02+ 12:00:11.5- | 12:00:03+ 12:00:11.5-"},
        {"in the next minute",
         {"12:01:21", "12:01:22"},
         "12:00:01+ 12:00:11.5- 12:01:21+ 12:01:22.5- | 12:00:02+ 12:00:11.5- | 12:00:03+ 12:00:11.5-"},
        {"not at all", {}, firstEnds},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Restore({});
        FirstRun();
        Crash();
        Start();
        if (!test.secondRun.isEmpty()) {
            RecordEvent(test.secondRun.front(), FrameType::Motion, true);
            Record(test.secondRun.mid(1));
        }
        Record({"12:03:00"}, 1);
        Crash();
        StartAndStop();
        for (const bool rebuilt : {false, true}) {
            SCOPED_TRACE(rebuilt ? "rebuilt" : "repaired");
            if (rebuilt) {
                ASSERT_TRUE(QFile::remove(temp.Path(kDay + "EventIndex.idx")));
            }
            Start();
            EXPECT_EQ(AllEvents(), test.events);
            EXPECT_EQ(Events(FrameType::Motion, 1), "");
            EXPECT_EQ(KeyTimes(), (QStringList(firstKeys) + test.secondRun).join(' '));
            EXPECT_EQ(NotKeyFramesReadAsKeyFrames(), "");
            store.reset();
            EXPECT_EQ(StrayEventRecords(temp.Path("a"), kChannels), QStringList());
        }
    }
}

// A start after a crash looks for a channel's last frame in the days since its event began, also in a
// folder that does not record the channel, and leaves every older day for later.
TEST_F(CrashedEventsTest, AStartAfterACrashLeavesOlderDaysForLater) {
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "the channels apart" : "in one folder");
        Restore({});
        FolderInfo a = Folder("a");
        FolderInfo b = Folder("b");
        if (apart) {
            a.allowedChannels = {1};
            b.allowedChannels = {2};
        }
        Start({a, b});
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - 24h)), StorageError::None);
        store.reset();
        Start({a, b});
        Record({"12:00:00"});
        RecordEvent("12:00:01", FrameType::Motion, true, 1);
        Crash();
        ASSERT_TRUE(QFile::remove(temp.Path("a/20090112/FileIndex.idx")));
        Start({a, b});
        EXPECT_EQ(Events(FrameType::Motion, 1), "12:00:01+ 12:00:01.5-");
        EXPECT_FALSE(temp.Has("a/20090112/FileIndex.idx"));
        EXPECT_EQ(KeyTimes(0), "12:00:00 12:00:00");
        EXPECT_TRUE(temp.Has("a/20090112/FileIndex.idx"));
    }
}

// What a start reads is named beside the dates: after a clean stop only dates that hold an event still
// begun, after a crash every date that an event went to. A store without the file is read whole.
TEST_F(CrashedEventsTest, AStartReadsTheEventsOfTheNamedDatesOnly) {
    const auto alarms = [this] {
        QStringList times;
        for (const auto& event : store->GetRecordTimeList(0, At("2009-01-13 00:00:00"),
                                                          At("2009-01-14 23:59:59"), FrameType::Alarm))
            times << event.time.ToDateTime().toString("dd HH:mm:ss.z") + (event.state ? '+' : '-');
        return times.join(' ');
    };
    Open();
    RecordEvent("12:00:01", FrameType::Motion, true);
    EXPECT_EQ(NamedDates(), "20090113");
    Crash();
    EXPECT_EQ(NamedDates(), "20090113");
    Start();
    EXPECT_EQ(Events(), "12:00:01+ 12:00:01.5-");
    EXPECT_EQ(NamedDates(), "");

    RecordEvent("12:00:05", FrameType::Alarm, true);
    const FileTime nextDay = At("2009-01-14 08:00:01");
    store->WriteGOP(0, {Picture(FrameType::Key, nextDay), EventFrame(FrameType::Motion, nextDay, true),
                        EventFrame(FrameType::Motion, nextDay + 500ms, false),
                        Picture(FrameType::Predicted, nextDay + 1s)});
    EXPECT_EQ(NamedDates(), "20090113 20090114");
    // A stop that did not end the alarm, as a store without the recorder's services.
    store.reset();
    EXPECT_EQ(NamedDates(), "20090113");

    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        const auto files = Snapshot();
        if (!withFile) {
            ASSERT_TRUE(QFile::remove(temp.Path("a/EventDates.idx")));
        }
        StartAndStop();
        EXPECT_EQ(NamedDates(), "");
        Open();
        EXPECT_EQ(alarms(), "13 12:00:05.0+ 14 08:00:02.0-");
        store.reset();
        Restore(files);
    }

    // With nothing named nothing is read, so an event index that lost the alarm's end is left as it is,
    // until a store without the file reads it.
    StartAndStop();
    const QString nextIndex = "a/20090114/EventIndex.idx";
    temp.Write(nextIndex, temp.Read(nextIndex).left(24) + "\xFF\xFF\xFF\xFF");
    StartAndStop();
    Open();
    EXPECT_EQ(alarms(), "13 12:00:05.0+");
    store.reset();
    ASSERT_TRUE(QFile::remove(temp.Path("a/EventDates.idx")));
    StartAndStop();
    Open();
    EXPECT_EQ(alarms(), "13 12:00:05.0+ 14 08:00:02.0-");
}

}  // namespace
}  // namespace kelvo::test
