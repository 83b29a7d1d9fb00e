#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <random>

#include "tests/core/storage/StoreFixture.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

class KilledWriterTest : public StoreTest {
protected:
    // Shared with the writing process.
    struct Progress {
        std::atomic<int> begun;
        std::array<std::atomic<bool>, 100'000> returned;
    };

    static int ChannelOf(int number) { return number % kChannels; }
    static FileTime TimeOf(int number) { return Today("23:55:00") + number * 2s; }
    static VornGOP GopNumber(int number) {
        VornGOP gop = Gop(TimeOf(number), 1 + number * 7919 % 60'000, ChannelOf(number));
        if (number % 3 == 0)
            gop.push_back(EventFrame(FrameType::Motion, TimeOf(number) + 600ms, true));
        return gop;
    }

    [[noreturn]] void WriteUntilKilled(const FolderInfo& folder) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Open({folder});
        while (progress->begun < std::ssize(progress->returned)) {
            const int number = progress->begun++;
            progress->returned[number] =
                store->WriteGOP(ChannelOf(number), GopNumber(number)) == StorageError::None;
            clock.Advance(2s);
            store->RefreshFolders();
        }
        _exit(0);
    }

    // Every other writer is killed while it still repairs what the last one left.
    void KillWriters(int count, const FolderInfo& folder) {
        for (int i = 0; i < count; ++i) {
            const int target = progress->begun + (i % 2 == 0 ? 1 + int(random() % 40) : 0);
            const pid_t writer = fork();
            if (writer == 0)
                WriteUntilKilled(folder);
            EXPECT_TRUE(WaitFor([&] { return progress->begun >= target; }));
            usleep(random() % 5000);
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
    }

    // From `oldest` on no GOP may be missing, and the indexes must tell exactly what plays.
    void CheckChannel(int channel, FileTime oldest) {
        const VornGOP recorded = Recorded(channel);
        std::set<FileTime> played;
        std::set<FileTime> minutes;
        std::vector<kelvo::RecordEvent> events;
        for (const FramePtr& frame : recorded) {
            played.insert(frame->time);
            minutes.insert(frame->time.Floor(1min));
            if (frame->IsEvent())
                events.push_back({frame->time, 1});
        }
        VornGOP expected;
        for (int number = channel; number < progress->begun; number += kChannels) {
            if ((progress->returned[number] && TimeOf(number) >= oldest) || played.contains(TimeOf(number)))
                std::ranges::copy(GopNumber(number), std::back_inserter(expected));
        }
        EXPECT_TRUE(SameFrames(recorded, expected)) << recorded.size() << " of " << expected.size();
        EXPECT_EQ(store->GetRecordTimeList(channel, TimeOf(0), TimeOf(progress->begun), FrameType::Motion),
                  events);
        for (const FileTime minute : minutes)
            EXPECT_TRUE(store->HasRecord(channel, minute.Date(), minute.TimeOfDay().hour(),
                                         minute.TimeOfDay().minute()));
        for (const RecordPeriod& period : store->GetRecordPeriods(channel, RecordKind::Video))
            EXPECT_GE(period.start, oldest);
    }

    Progress* const progress = static_cast<Progress*>(
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    std::minstd_rand random;
};

TEST_F(KilledWriterTest, LosesNoGopWhoseWriteHadReturned) {
    for (int round = 0; round < 4; ++round) {
        KillWriters(7, Folder("a"));
        Open();
        for (int channel = 0; channel < kChannels; ++channel)
            CheckChannel(channel, TimeOf(0));
        store.reset();
    }
}

TEST_F(KilledWriterTest, LosesOnlyTheOldestWhileOverwriting) {
    FolderInfo folder = Folder("a");
    folder.limit = 12 << 20;
    KillWriters(40, folder);
    Open();
    const FileTime oldest = Search()->ReadNextKeyFrame()->time.Floor(5min);
    EXPECT_GT(oldest, TimeOf(0));
    for (int channel = 0; channel < kChannels; ++channel)
        CheckChannel(channel, oldest);
}

// Folder "a" is a real file system of 2 MB, mounted where only this process sees it.
class SmallDiskTest : public StoreTest {
protected:
    void SetUp() override {
        QDir().mkpath(disk);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk, "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "No right to mount";
    }
    void TearDown() override {
        store.reset();
        umount2(disk, MNT_DETACH);
    }

    StorageError WriteMinute(int minute) {
        return store->WriteGOP(0, Gop(Today("12:00:00") + minute * 1min, 50'000));
    }
    void FillDisk() {
        QFile filler(temp.Path("a/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(2 << 20, 'x'));
    }

    const QByteArray disk = temp.Path("a").toUtf8();
};

TEST_F(SmallDiskTest, ReportsADiskThatAnotherProgramFilledAndResumesWhenThereIsRoom) {
    Open();
    store->SetRecycleStepMinutes(0);
    EXPECT_EQ(WriteMinute(0), StorageError::None);
    FillDisk();
    EXPECT_EQ(WriteMinute(1), StorageError::DiskFull);
    EXPECT_EQ(WriteMinute(2), StorageError::DiskFull);
    QFile::remove(temp.Path("a/filler"));
    EXPECT_EQ(WriteMinute(3), StorageError::None);
    Open();
    EXPECT_EQ(KeyTimes() + ' ' + Periods(), "12:00:00 12:03:00 12:00-12:00 12:03-12:03");
}

TEST_F(SmallDiskTest, OverwritesEvenTheFileThatASearchHoldsOpen) {
    Open();
    for (int minute = 4; minute < 10; ++minute)
        ASSERT_EQ(WriteMinute(minute), StorageError::None);
    const auto search = Search();
    search->ReadNextFrame();
    FillDisk();
    EXPECT_EQ(store->WriteGOP(0, Gop(Today("12:10:00"), 5'000)), StorageError::None);
    EXPECT_EQ(Periods(), "12:05-12:10");
}

TEST_F(SmallDiskTest, TheNextFolderTakesOverFromOneThatTurnsReadOnly) {
    Open();
    EXPECT_EQ(WriteMinute(0), StorageError::None);
    Open({Folder("a"), Folder("b")});
    ASSERT_EQ(mount(nullptr, disk, nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_EQ(WriteMinute(1), StorageError::None);
    EXPECT_EQ(List("b/20090113", "*.dat"), QStringList{"D00T120100.dat"});
    EXPECT_EQ(KeyTimes(), "12:00:00 12:01:00");
}

}  // namespace
}  // namespace kelvo::test
