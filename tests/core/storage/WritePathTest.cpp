#include <sys/resource.h>

#include <csignal>

#include <QDirIterator>
#include <QProcess>

#include "core/storage/folders/FolderManager.h"
#include "core/storage/folders/FolderSpace.h"
#include "core/storage/format/DateSizes.h"
#include "tests/core/storage/StoreFixture.h"

namespace kelvo::test {
namespace {

class WritePathTest : public StoreTest {
protected:
    FolderInfo Folder(
        const QString& name, const std::function<void(FolderInfo&)>& change = [](FolderInfo&) {}) const {
        FolderInfo folder = StoreTest::Folder(name);
        change(folder);
        return folder;
    }
    FolderInfo ReadOnly(const QString& name) const {
        return Folder(name, [](FolderInfo& f) { f.readOnly = true; });
    }
    FolderInfo ForOthers(const QString& name) const {
        return Folder(name, [](FolderInfo& f) { f.allowedChannels = {2, 3}; });
    }
    FolderInfo Limited(const QString& name, uint64_t limit) const {
        return Folder(name, [=](FolderInfo& f) { f.limit = limit; });
    }
    FolderInfo Unreachable() const {
        return Folder("plain-file/below", [&](FolderInfo&) { temp.Write("plain-file", ""); });
    }

    // The purge runs beside recording; this waits for the one that it starts.
    void KeepDays(int days) {
        store->SetKeepDays(days);
        EXPECT_TRUE(WaitFor([&] { return !store->IsPurging(); }));
    }

    // The limit at which the first folder takes no further GOP.
    uint64_t LimitWhenFull() const { return store->GetDiskInformation()[0].used * 100 / 95 + 50; }
};

TEST_F(WritePathTest, SaysWhyNoFolderTakesAGop) {
    struct Case {
        std::vector<FolderInfo> folders;
        int recycleStep;
        StorageError expected;
    };
    const Case cases[] = {
        {{}, 5, StorageError::NoFolders},
        {{ReadOnly("a")}, 5, StorageError::FolderReadOnly},
        {{ReadOnly("a"), ForOthers("b")}, 5, StorageError::ChannelNotAllowed},
        {{Limited("a", 1), ForOthers("b")}, 0, StorageError::LimitReached},
        {{Limited("a", 1)}, 5, StorageError::NoOldestDate},
        {{Limited("a", 1), ReadOnly("b")}, 5, StorageError::FolderReadOnly},
        {{Unreachable(), ForOthers("b")}, 5, StorageError::InvalidFile},
        {{Folder("a", [](FolderInfo& f) { f.path.clear(); })}, 5, StorageError::InvalidFile},
        {{ReadOnly("a"), ForOthers("b"), Limited("c", 1), Unreachable(), Folder("d")}, 0, StorageError::None},
    };
    for (const Case& test : cases) {
        Open(test.folders);
        store->SetRecycleStepMinutes(test.recycleStep);
        QString path;
        EXPECT_EQ(store->ChooseFolderForChannel(0, 100, path), test.expected) << &test - cases;
        EXPECT_EQ(path, test.expected == StorageError::None ? temp.Path("d") : "");
        EXPECT_EQ(Write("12:00:00"), test.expected) << &test - cases;
    }
    EXPECT_EQ(store->WriteGOP(0, {}), StorageError::EmptyGop);
    store = std::make_unique<StorageSystem>(Options(), std::vector{Folder("e")});
    EXPECT_EQ(Write("12:00:00"), StorageError::NoSystemFrame);
}

TEST_F(WritePathTest, AFolderThatIsListedTwiceHasOneWriter) {
    Open({ReadOnly("a"), ForOthers("a"), Folder("a/")});
    Record({"12:00:00"}, 1);
    EXPECT_EQ(Write("12:00:01", 0), StorageError::ChannelNotAllowed);
    EXPECT_EQ(KeyTimes(1), "12:00:00");
}

TEST(FolderSpaceTest, KeepsFivePercentAndAtMost256MBFree) {
    constexpr uint64_t kGigabyte = 1 << 30;
    std::optional<uint64_t> disk = 500 * kGigabyte;
    VornStorage::FolderSpace limited(kGigabyte, [&] { return disk; });
    limited.Refresh();
    EXPECT_EQ(limited.Reserve(), 53'687'091);
    EXPECT_EQ(limited.CheckSpace(kGigabyte - 53'687'092), StorageError::None);
    EXPECT_EQ(limited.CheckSpace(kGigabyte - 53'687'091), StorageError::LimitReached);

    VornStorage::FolderSpace space(0, [&] { return disk; });
    space.Refresh();
    EXPECT_EQ(space.Reserve(), 256 << 20);
    space.SetUsed(500 * kGigabyte - (256 << 20));
    disk = 256 << 20;
    EXPECT_EQ(space.CheckSpace(1), StorageError::DiskFull);
    disk = kGigabyte;
    EXPECT_EQ(space.CheckSpace(1), StorageError::None);
}

TEST(FolderSpaceTest, ADiskThatDoesNotTellItsFreeSpaceHasRoomOnlyForWhatWasDeleted) {
    constexpr uint64_t kMegabyte = 1 << 20;
    std::optional<uint64_t> disk = 100 * kMegabyte;
    VornStorage::FolderSpace space(0, [&] { return disk; });
    space.Refresh();  // 5 MB reserve
    disk.reset();
    EXPECT_EQ(space.CheckSpace(1), StorageError::None);  // the figures still suffice
    space.SetUsed(94 * kMegabyte);
    EXPECT_EQ(space.CheckSpace(2 * kMegabyte), StorageError::DiskFull);
    EXPECT_TRUE(space.IsUnreadable());

    // Overwriting deleted 10 MB: the GOPs after it go there, without another pass for each.
    space.SetUsed(84 * kMegabyte);
    for (int gop = 0; gop < 5; ++gop) {
        ASSERT_EQ(space.CheckSpace(2 * kMegabyte), StorageError::None) << gop;
        space.SetUsed(space.Used() + 2 * kMegabyte);
    }
    EXPECT_EQ(space.CheckSpace(2 * kMegabyte), StorageError::DiskFull);
}

TEST_F(WritePathTest, AFullFolderFreesItsOldestFiveMinutes) {
    Open();
    RecordEvent("13:07:00", FrameType::Motion, true);
    Record({"13:09:00"});
    RecordEvent("13:10:00", FrameType::Motion, false);
    RecordEvent("13:09:50", FrameType::Motion, true);  // out of order, as pre-recording writes
    for (const char* name : {"20090112/SD/CH01/230000M.avi", "20090113/SD/CH01/130700M.avi",
                             "20090113/SD/CH01/130701M.jpg", "20090113/SD/CH02/120000A/120000_1.jpg"})
        temp.Write(QString("a/") + name, "x");
    Open({Limited("a", LimitWhenFull())});

    Record({"13:11:00"});
    EXPECT_EQ(List("a"), (QStringList{"20090113", "DateSizes.idx", "EventDates.idx"}));
    EXPECT_EQ(List("a/20090113/SD") + List("a/20090113/SD/CH01"), (QStringList{"CH01", "130701M.jpg"}));
    const uint64_t used = store->GetDiskInformation()[0].used;
    for (const char* state : {"at once", "reopened"}) {
        EXPECT_EQ(KeyTimes() + ", " + Periods() + ", " + Periods(RecordKind::Motion) + ", " + Events(),
                  "13:10:00 13:11:00, 13:10-13:11, 13:10-13:10, 13:10:00-")
            << state;
        Open();
        EXPECT_EQ(statusLines.filter("Rebuilding"), QStringList());
    }
    EXPECT_EQ(used,
              temp.Read("a/20090113/D00T131000.dat").size() + temp.Read("a/20090113/D00T131100.dat").size());
}

TEST_F(WritePathTest, AFolderSmallerThanAWindowKeepsTheMinuteBeingWrittenAndTheOneBefore) {
    Open();
    Record({"12:00:00", "12:00:30"});
    const uint64_t minute = store->GetDiskInformation()[0].used;
    Open({Limited("a", minute * 5 / 2 * 100 / 95)});  // two and a half minutes
    for (int at = 60; at < 600; at += 30) {
        const FileTime time = Today("12:00:00") + at * 1s;
        ASSERT_EQ(store->WriteGOP(0, Gop(time)), StorageError::None) << at;
        const QStringList files = List("a/20090113", "*.dat");
        for (const FileTime kept : {time, time - 1min})
            EXPECT_TRUE(files.contains(VornStorage::DataFileName(VornStorage::FileTimeToCodes(kept).time)))
                << at << files.join(" ").toStdString();
    }
    EXPECT_EQ(KeyTimes(), "12:08:00 12:08:30 12:09:00 12:09:30");
}

TEST_F(WritePathTest, AGopWithRoomOnlyInPlaceOfItsOwnMinuteIsRefused) {
    Open();
    Record({"12:00:00", "12:00:30"});
    Open({Limited("a", LimitWhenFull())});
    EXPECT_EQ(Write("12:00:40"), StorageError::LimitReached);
    EXPECT_EQ(KeyTimes(), "12:00:00 12:00:30");
    EXPECT_EQ(Write("12:01:00"), StorageError::None);
    EXPECT_EQ(KeyTimes(), "12:01:00");
}

// All that the folder recorded lies in one window, so only its oldest minutes could go, one by one; but
// deleting the downloads of that time was enough.
TEST_F(WritePathTest, ADiskThatTheDownloadsFilledTakesTheRoomThatTheirCleanUpFreed) {
    Open();
    Record({"12:00:00", "12:00:30"});
    const QString download = "a/20090113/SD/CH02/115900M.avi";
    temp.Write(download, "x");
    freeBytes = [&](const QString&) { return std::optional<uint64_t>(temp.Has(download) ? 0 : 1 << 30); };
    Open();

    EXPECT_EQ(Write("12:01:00"), StorageError::None);
    EXPECT_FALSE(temp.Has(download));
    EXPECT_EQ(KeyTimes(), "12:00:00 12:00:30 12:01:00");
}

// Overwriting for a disk that does not answer could only guess when to stop, and would empty it.
TEST_F(WritePathTest, ADiskThatStopsTellingItsFreeSpaceLosesOneWindowToAGopAndNoMore) {
    Open();
    Record({"12:00:00", "12:05:00", "12:10:00", "12:15:00"});
    freeBytes = [](const QString&) { return std::optional<uint64_t>(0); };
    Open();
    freeBytes = [](const QString&) { return std::nullopt; };

    const VornGOP large = Gop(Today("12:20:00"), 100'000);
    EXPECT_EQ(store->WriteGOP(0, large), StorageError::DiskFull);
    EXPECT_EQ(KeyTimes(), "12:05:00 12:10:00 12:15:00");

    freeBytes = [](const QString&) { return std::optional<uint64_t>(1 << 30); };
    EXPECT_EQ(store->WriteGOP(0, large), StorageError::None);
    EXPECT_EQ(KeyTimes(), "12:05:00 12:10:00 12:15:00 12:20:00");
}

TEST_F(WritePathTest, DeletesOnlyItsOwnFiles) {
    const QStringList foreign = {"20081340/D00T120000.dat", "20090101 holiday/photo.jpg",
                                 "20090102/photo.jpg", "20090113/D00T120000.dat.bak"};
    for (const QString& name : foreign)
        temp.Write("a/" + name, "mine");
    Open();
    Record({"12:00:00"});
    Open({Limited("a", 1)});
    EXPECT_EQ(Write("12:01:00"), StorageError::NoOldestDate);
    store.reset();

    QStringList left;
    for (const auto& [name, content] : Snapshot())
        left << name.mid(2);
    EXPECT_EQ(left, foreign + QStringList{"DateSizes.idx"});
    // The two dates whose folders stay are told of once.
    EXPECT_EQ(faultLines, QStringList{"The folder " + QDir::toNativeSeparators(temp.Path("a/20090102")) +
                                      " is kept, as it holds photo.jpg, which is not a recording"});
}

// The keep-days purge deletes the store's files of a day, its downloads too, and leaves a folder that
// holds anything else, as a file put beside them or a folder of copies, with what is in it; the system
// log says so once a run.
TEST_F(WritePathTest, KeepDaysLeavesADayFolderThatHoldsWhatTheStoreDidNotWrite) {
    Open();
    for (int day = 4; day >= 1; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h)), StorageError::None);
    store.reset();
    const QStringList foreign = {"20090109/notes.txt", "20090110/copies/D00T120000.dat", "20090111/.hidden"};
    for (const QString& name : foreign)
        temp.Write("a/" + name, "mine");
    temp.Write("a/20090109/SD/CH01/120000M.avi", "downloaded");
    Open();
    KeepDays(1);
    QStringList left;
    for (const auto& [name, content] : Snapshot()) {
        if (name < "a/20090112")
            left << name.mid(2);
    }
    EXPECT_EQ(left, foreign.mid(0, 2));
    EXPECT_TRUE(temp.Has("a/" + foreign[2]));
    EXPECT_EQ(List("a/20090111"), QStringList());
    ASSERT_EQ(faultLines.size(), 1);
    EXPECT_EQ(faultLines[0], "The folder " + QDir::toNativeSeparators(temp.Path("a/20090109")) +
                                 " is kept, as it holds notes.txt, which is not a recording");

    // The next run finds them as days without recordings, and says so once again.
    faultLines.clear();
    Open();
    KeepDays(1);
    EXPECT_EQ(List("a", "2009*").mid(0, 3), (QStringList{"20090109", "20090110", "20090111"}));
    EXPECT_EQ(faultLines.size(), 1);
}

TEST_F(WritePathTest, KeepDaysDeletesWhatLiesWhollyBeforeTheCutoffAndSparesReadOnlyFolders) {
    for (const char* folder : {"a", "b"}) {
        Open({Folder(folder)});
        store->WriteGOP(0, Gop(Today("23:00:00") - 24h));
        Record({"12:00:59", "12:01:00", "12:02:00"});
    }
    Open({Folder("a"), ReadOnly("b")});
    KeepDays(30'000);  // more seconds than 32 bits hold
    EXPECT_EQ(List("a", "2009*").size(), 2);

    clock.Set(Today("12:01:30") + 7 * 24h);
    KeepDays(7);
    EXPECT_EQ(List("a", "2009*") + List("a/20090113", "*.dat"),
              (QStringList{"20090113", "D00T120100.dat", "D00T120200.dat"}));
    EXPECT_EQ(List("b", "2009*").size() + List("b/20090113", "*.dat").size(), 2 + 3);
}

// A disk that is mounted read-only behind the settings' back: the purge deletes nothing, and the system
// log hears of it once.
TEST_F(WritePathTest, APurgeThatCannotDeleteSaysSoOnce) {
    Open();
    for (int day = 3; day >= 1; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h)), StorageError::None);
    store.reset();
    const QString folder = temp.Path("a");
    if (QProcess::execute("mount", {"--bind", "-o", "ro", folder, folder}) != 0)
        GTEST_SKIP() << "no read-only mount can be made here";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute("umount", {folder}); });
    Open();
    KeepDays(1);
    KeepDays(1);
    EXPECT_EQ(List("a", "2009*").size(), 3);
    ASSERT_EQ(faultLines.size(), 1);
    EXPECT_TRUE(faultLines[0].startsWith("Recordings of 20090110 in ")) << faultLines[0].toStdString();
}

TEST_F(WritePathTest, KeepDaysGoesOnWhileRecordingButTrustsNeitherTimeAlone) {
    Open();
    Record({"12:00:00", "12:10:00"});
    KeepDays(1);
    const auto filesAfterWriting = [&](FileTime frameTime, FileTime clockTime) {
        clock.Set(clockTime);
        EXPECT_EQ(store->WriteGOP(1, Gop(frameTime)), StorageError::None);
        EXPECT_TRUE(WaitFor([&] { return !store->IsPurging(); }));
        return List("a/20090113", "*.dat").size();
    };
    const FileTime tomorrow = Today("12:05:00") + 24h;
    EXPECT_EQ(filesAfterWriting(tomorrow + 9000h, Today("12:20:00")), 2);
    EXPECT_EQ(filesAfterWriting(tomorrow - 1h, tomorrow + 9000h), 2);
    EXPECT_EQ(filesAfterWriting(tomorrow, tomorrow), 1);
    KeepDays(0);
    EXPECT_EQ(filesAfterWriting(tomorrow + 1h, tomorrow + 1h), 1);
}

// Days past the limit go beside recording, a date per hold of the lock and oldest first, without a look at
// their indexes, which would repair them only to delete them; a stop ends the purge after the date under way.
TEST_F(WritePathTest, KeepDaysPurgesADateAtATimeOldestFirstBesideRecording) {
    Open();
    for (int day = 9; day >= 1; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h)), StorageError::None);
    Record({"12:00:00"});
    store.reset();
    QStringList dates = List("a", "2009*");
    ASSERT_EQ(dates.size(), 10);
    for (const QString& date : dates.mid(0, 6))
        ASSERT_TRUE(QFile::remove(temp.Path("a/" + date + "/FileIndex.idx")));
    clock.Set(Today("11:00:00"));  // keeping 3 days, six go whole

    // The disk is asked once for each date that the purge deletes, and once when it is done.
    const std::thread::id tester = std::this_thread::get_id();
    std::function<void()> onPurgeStep;
    freeBytes = [&](const QString& folder) {
        if (std::this_thread::get_id() != tester && onPurgeStep)
            onPurgeStep();
        return VornStorage::DiskFreeBytes(folder);
    };

    std::atomic<bool> purging = false;
    onPurgeStep = [&] {
        if (!purging.exchange(true))
            std::this_thread::sleep_for(300ms);  // for the stop to come while this date is deleted
    };
    Open();
    store->SetKeepDays(3);
    ASSERT_TRUE(WaitFor([&] { return purging.load(); }));
    store.reset();
    EXPECT_EQ(List("a", "2009*"), dates.mid(1));

    std::vector<QStringList> steps;
    std::vector<bool> writtenAtStep;
    std::jthread writer;
    onPurgeStep = [&] {
        steps.push_back(List("a", "2009*"));
        writtenAtStep.push_back(temp.Has("a/20090113/D00T120100.dat"));
        if (steps.size() > 1)
            return;
        writer = std::jthread([&] { EXPECT_EQ(Write("12:01:00"), StorageError::None); });
        // For it to be waiting for the lock that this step holds.
        std::this_thread::sleep_for(200ms);
    };
    statusLines.clear();
    Open();
    store->SetKeepDays(3);
    ASSERT_TRUE(WaitFor([&] { return !store->IsPurging(); }));
    writer.join();
    std::vector<QStringList> expected;
    for (int deleted = 2; deleted <= 6; ++deleted)
        expected.push_back(dates.mid(deleted));
    expected.push_back(dates.mid(6));
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(writtenAtStep, (std::vector{false, true, true, true, true, true}));
    EXPECT_EQ(statusLines.filter("Rebuilding"), QStringList());
    EXPECT_EQ(KeyTimes(), "12:00:00 12:00:00 12:00:00 12:00:00 12:01:00");
}

// Each look at it finds this much time gone.
class TickingClock : public FakeClock {
public:
    TickingClock(FileTime now, Ticks tick) : FakeClock(now), tick_(tick) {}
    SteadyTime Steady() const override { return FakeClock::Steady() + tick_ * ++looks_; }

private:
    const Ticks tick_;
    mutable std::atomic<int64_t> looks_ = 0;
};

// A day that a reader has looked at, as the minute bar looks at every day, goes in short holds of the lock
// too, and what a stop leaves of it reads soundly, also in a store that is only read.
TEST_F(WritePathTest, KeepDaysLetsGoOfTheLockWithinADayThatWasLookedAt) {
    const QStringList minutes{"12:00:00", "12:01:00", "12:02:00", "12:03:00", "12:04:00", "12:05:00"};
    const FileTime twoDaysAgo = Today("12:00:00") - 48h;
    Open();
    for (const FileTime day : {twoDaysAgo, twoDaysAgo + 24h}) {
        VornGOP withEvent = Gop(day);
        withEvent.insert(withEvent.begin() + 1, EventFrame(FrameType::Alarm, day, true));
        ASSERT_EQ(store->WriteGOP(0, withEvent), StorageError::None);
        for (const QString& minute : minutes.mid(1))
            ASSERT_EQ(store->WriteGOP(0, Gop(day + (Today(minute) - Today("12:00:00")))), StorageError::None);
    }
    Record(minutes);
    store.reset();
    // The cutoff lies after all of them, on the last day, whose files go in short holds too.
    const auto oldFiles = [&] {
        qsizetype files = 0;
        for (const char* date : {"20090111", "20090112", "20090113"})
            files += List(QString("a/") + date, "*.dat").size();
        return files;
    };
    ASSERT_EQ(oldFiles(), 18);

    TickingClock ticking(Today("12:30:00") + 24h, 20ms);
    StoreOptions options = Options();
    options.clock = &ticking;
    const std::thread::id tester = std::this_thread::get_id();
    std::vector<qsizetype> filesAtStep;
    std::atomic<bool> stopAtFirstStep = true;
    std::atomic<bool> stepped = false;
    freeBytes = [&](const QString& folder) {
        if (std::this_thread::get_id() != tester) {
            filesAtStep.push_back(oldFiles());
            stepped = true;
            if (stopAtFirstStep)
                std::this_thread::sleep_for(200ms);  // for the stop to come while this hold lasts
        }
        return VornStorage::DiskFreeBytes(folder);
    };
    const auto openLookedAt = [&] {
        store = std::make_unique<StorageSystem>(options, std::vector{Folder("a")});
        ASSERT_FALSE(store->GetRecordPeriods(0, RecordKind::Video).empty());
        store->SetKeepDays(1);
    };

    openLookedAt();
    ASSERT_TRUE(WaitFor([&] { return stepped.load(); }));
    store.reset();
    const QStringList left = List("a/20090111", "*.dat");
    ASSERT_GT(left.size(), 0);
    ASSERT_LT(left.size(), 6);
    readOnlyMode = true;
    Open();
    const VornResultList periods = store->GetRecordPeriods(0, RecordKind::Video);
    ASSERT_FALSE(periods.empty());
    EXPECT_EQ(VornStorage::DataFileName(VornStorage::ToTimeCode(periods.front().start.TimeOfDay())),
              left.front());
    const auto alarms = store->GetRecordTimeList(0, twoDaysAgo, twoDaysAgo + 1h, FrameType::Alarm);
    EXPECT_TRUE(alarms.empty());
    EXPECT_EQ(store->GetRecordTimeList(0, twoDaysAgo + 24h, twoDaysAgo + 25h, FrameType::Alarm).size(), 1);
    store.reset();
    readOnlyMode = false;

    stopAtFirstStep = false;
    filesAtStep.clear();
    openLookedAt();
    ASSERT_TRUE(WaitFor([&] { return !store->IsPurging(); }));
    store.reset();
    ASSERT_FALSE(filesAtStep.empty());
    EXPECT_EQ(filesAtStep.back(), 0);
    for (size_t step = 1; step < filesAtStep.size(); ++step)
        EXPECT_LE(filesAtStep[step - 1] - filesAtStep[step], 3) << step;
}

// DateSizes.idx keeps what the days took, so that a start knows the space of every day at once; the
// monitor counts them again after it. The oldest day may have been overwritten and the newest written to
// since the file was kept, so those are counted at the start.
TEST_F(WritePathTest, KnowsTheSpaceOfEveryDayFromTheStart) {
    static constexpr uint64_t kFree = 1'000'000'000;
    freeBytes = [](const QString&) { return std::optional(kFree); };
    const auto recorded = [&] {
        uint64_t bytes = 0;
        for (QDirIterator files(temp.Path("a"), {"*.dat"}, QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();)
            bytes += uint64_t(files.nextFileInfo().size());
        return bytes;
    };
    const auto used = [&] { return store->GetDiskInformation()[0].used; };
    const auto reserve = [&] { return store->GetDiskInformation()[0].reserve; };
    const auto counted = [&] { return used() == recorded() && reserve() == (kFree + recorded()) / 20; };

    Open();
    for (int day = 4; day >= 1; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h, 1000)), StorageError::None);
    Record({"12:00:00"});
    store.reset();

    // A day changed behind the store's back: what it took at the stop stands in until it is counted, also
    // in a folder with a limit, which needs no count before its first write.
    const auto stopped = Snapshot();
    const uint64_t before = recorded();
    for (const uint64_t limit : {uint64_t(1) << 40, uint64_t(0)}) {
        Restore(stopped);
        temp.Write("a/20090111/D00T130000.dat", QByteArray(5000, 'x'));
        Open({Limited("a", limit)});
        EXPECT_EQ(used(), before) << limit;
        EXPECT_TRUE(WaitFor(counted)) << limit;
        store.reset();
    }
    const QByteArray keptAtStop = temp.Read("a/DateSizes.idx");
    Open();

    // As a crash leaves it: the file of an earlier stop, the oldest day overwritten since, today and a
    // new day written to.
    ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") + 24h, 1000)), StorageError::None);
    Record({"12:01:00"});
    store.reset();
    ASSERT_TRUE(QFile::remove(temp.Path("a/20090109/D00T120000.dat")));
    temp.Write("a/DateSizes.idx", keptAtStop);
    Open();
    EXPECT_TRUE(counted());
    store.reset();
    const auto kept = Snapshot();

    // Without a file to trust, a limit counts every day at the start; else the reserve takes all that
    // the disk holds for used until the monitor has counted them.
    const std::map<QString, std::function<void()>> mishaps = {
        {"missing", [&] { ASSERT_TRUE(QFile::remove(temp.Path("a/DateSizes.idx"))); }},
        {"cut short", [&] { temp.Write("a/DateSizes.idx", temp.Read("a/DateSizes.idx").chopped(3)); }},
        {"more than the disk holds",
         [&] {
             VornStorage::DateSizes(temp.Path("a"), true, clock).Save({{20090111, uint64_t(1) << 60}});
         }},
    };
    for (const auto& [name, mishap] : mishaps) {
        for (const uint64_t limit : {uint64_t(0), uint64_t(1) << 40}) {
            SCOPED_TRACE(qPrintable(name + QString(limit ? " with a limit" : "")));
            Restore(kept);
            mishap();
            Open({Limited("a", limit)});
            if (limit == 0) {
                EXPECT_LT(used(), recorded());
                EXPECT_GT(reserve(), (kFree + recorded()) / 20);
            } else {
                EXPECT_EQ(used(), recorded());
            }
            EXPECT_TRUE(WaitFor(counted));
            store.reset();
        }
    }
}

// A run too short for the monitor to count every date keeps what it counted, and marks the dates it had
// not counted: the next start counts only the oldest and the newest, and leaves the rest to the monitor.
TEST_F(WritePathTest, AShortRunKeepsTheSizesThatItCounted) {
    freeBytes = [](const QString&) { return std::optional(uint64_t(1'000'000'000)); };
    const auto recorded = [&](const QString& date) {
        uint64_t bytes = 0;
        for (QDirIterator files(temp.Path("a/" + date), {"*.dat"}, QDir::Files); files.hasNext();)
            bytes += uint64_t(files.nextFileInfo().size());
        return bytes;
    };
    const auto used = [&] { return store->GetDiskInformation()[0].used; };
    Open();
    for (int day = 4; day >= 0; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h, 1000 * (day + 1))),
                  StorageError::None);
    store.reset();
    const QStringList dates = {"20090109", "20090110", "20090111", "20090112", "20090113"};
    const uint64_t notCounted = VornStorage::DateSizes::kNotCounted;
    VornStorage::DateSizes(temp.Path("a"), true, clock)
        .Save({{20090109, notCounted},
               {20090110, recorded(dates[1])},
               {20090111, notCounted},
               {20090112, notCounted},
               {20090113, notCounted}});
    Open();
    EXPECT_EQ(used(), recorded(dates[0]) + recorded(dates[1]) + recorded(dates[4]));
    uint64_t all = 0;
    for (const QString& date : dates)
        all += recorded(date);
    EXPECT_TRUE(WaitFor([&] { return used() == all; }));
    store.reset();
    EXPECT_EQ(VornStorage::DateSizes(temp.Path("a"), true, clock).Load()->at(20090112), recorded(dates[3]));
}

// A run that is killed before the monitor has counted every date leaves what it counted to the next, as a
// folder with a limit needs it at its start: it is kept every two seconds while the count goes on, and at
// once when it is whole.
TEST_F(WritePathTest, WhatTheMonitorCountedIsKeptEveryFewSecondsUntilItIsWhole) {
    Open();
    for (int day = 3; day >= 0; --day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h, 1000)), StorageError::None);
    store.reset();
    ASSERT_TRUE(QFile::remove(temp.Path("a/DateSizes.idx")));
    const auto kept = [&](VornStorage::DateCode date) {
        const auto sizes = VornStorage::DateSizes(temp.Path("a"), true, clock).Load();
        return sizes && sizes->contains(date) ? std::optional(sizes->at(date)) : std::nullopt;
    };
    const uint64_t notCounted = VornStorage::DateSizes::kNotCounted;
    VornStorage::FolderManager folder(Folder("a"), Options(), false);
    const SteadyTime start = clock.Steady();
    folder.SaveSizesIfDue(start);
    EXPECT_EQ(kept(20090110), std::nullopt) << "nothing counted yet";
    folder.SetMeasuredSize(20090110, 1111);
    folder.SaveSizesIfDue(start);
    EXPECT_EQ(kept(20090110), 1111);
    EXPECT_EQ(kept(20090111), notCounted);
    folder.SetMeasuredSize(20090111, 2222);
    folder.SaveSizesIfDue(start + 1s);
    EXPECT_EQ(kept(20090111), notCounted);
    folder.SaveSizesIfDue(start + 2s);
    EXPECT_EQ(kept(20090111), 2222);
    folder.SetMeasuredSize(20090112, 3333);
    folder.SaveSizesIfDue(start + 2s);
    EXPECT_EQ(kept(20090112), 3333);
    QFile::remove(temp.Path("a/DateSizes.idx"));
    folder.SaveSizesIfDue(start + 5min);
    EXPECT_EQ(kept(20090112), std::nullopt) << "kept again only after ten minutes";
    folder.SaveSizesIfDue(start + 11min);
    EXPECT_EQ(kept(20090112), 3333);
}

TEST_F(WritePathTest, AClockSetBackOverwritesNothing) {
    Open();
    Record({"02:30:10", "02:30:50", "02:59:59"});
    Open();
    Record({"02:00:00", "02:30:10", "02:30:20"});
    Open();
    EXPECT_EQ(KeyTimes(), "02:00:00 02:30:10 02:30:50 02:30:10 02:30:20 02:59:59");
}

TEST_F(WritePathTest, AFailedWriteLeavesNoPartOfItsBlock) {
    Open();
    Record({"12:00:00"});
    const QByteArray before = temp.Read("a/20090113/D00T120000.dat");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit usual;
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit small{100'000, usual.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const StorageError error = store->WriteGOP(0, Gop(Today("12:00:01"), 70'000));
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_EQ(error, StorageError::WriteFrameDataFailed);
    EXPECT_EQ(temp.Read("a/20090113/D00T120000.dat"), before);
    Record({"12:00:02"});
    EXPECT_EQ(KeyTimes(), "12:00:00 12:00:02");
}

TEST_F(WritePathTest, RecordingGoesOnWhenItsFileOrFolderIsDeleted) {
    for (const char* victim : {"a/20090113/D00T120000.dat", "a/20090113", "a"}) {
        Open();
        Record({"12:00:00"});
        ASSERT_TRUE(DeleteFolderTree(temp.Path(victim)) || QFile::remove(temp.Path(victim)));
        Record({"12:00:01"});
        Open();
        EXPECT_EQ(KeyTimes() + ' ' + Periods(), "12:00:01 12:00-12:00") << victim;
    }
}

TEST_F(WritePathTest, TheNextFolderTakesOverFromOneThatIsGoneUntilItIsBack) {
    Open({Folder("a"), ForOthers("b")});
    Record({"12:00:00"}, 0);
    Record({"12:00:00"}, 1);
    QDir(temp.Path()).rename("a", "away");
    temp.Write("a", "in the way");
    EXPECT_EQ(Write("12:00:01", 0), StorageError::InvalidFile);
    EXPECT_EQ(Write("12:00:01", 1), StorageError::None);

    QFile::remove(temp.Path("a"));
    QDir(temp.Path()).rename("away", "a");
    Record({"12:00:02"}, 0);
    EXPECT_EQ(KeyTimes(0), "12:00:00 12:00:02");
    EXPECT_EQ(KeyTimes(1), "12:00:00 12:00:01");
}

TEST_F(WritePathTest, ListsAndFindsCardDownloads) {
    for (const char* name :
         {"a/20101231/SD/CH03/120000M.avi", "a/20101231/SD/CH03/120001A.AVI", "a/20101231/SD/CH03/120002M",
          "a/20101231/SD/CH04/120003M.avi", "b/20101231/SD/CH03/120000A.jpg",
          "b/20101231/SD/CH03/120004M/120004_10.jpg", "b/20101231/SD/CH03/120004M/120004_9.jpg",
          "b/20101231/SD/CH03/120004M/other.jpg"})
        temp.Write(name, "x");
    Open({Folder("a/"), Folder("b")});

    SDListing listing;
    store->ListSDFiles(2, listing);
    QStringList lines;
    for (const auto& [key, entry] : listing)
        lines << QString("%1 %2%3 %4 ")
                         .arg(entry.date)
                         .arg(entry.time)
                         .arg(entry.eventLetter)
                         .arg(int(entry.kind)) +
                     entry.pictures.join(',');
    EXPECT_EQ(lines, (QStringList{"20101231 120000M 0 ", "20101231 120001A 1 ",
                                  "20101231 120004M 2 120004_9.jpg,120004_10.jpg"}));

    const QString series = VornStorage::SDChannelFolderPath({}, 20101231, 2) + "/120004M";
    EXPECT_EQ(store->FindExistingPath(series, StorageSystem::PathKind::Folder),
              temp.Path("b/20101231/SD/CH03/120004M"));
    EXPECT_EQ(store->FindExistingPath(series, StorageSystem::PathKind::File), "");
}

}  // namespace
}  // namespace kelvo::test
