#include <QDirIterator>
#include <thread>

#include "core/foundation/Texts.h"
#include "tests/core/storage/StoreFixture.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

const QString kDay = "a/20090113/";
const QString kFirstFile = kDay + "D00T120000.dat";
const QString kSound =
    "12:00:00 12:00:01 12:00:02 12:04:00 12:05:00 | 12:00-12:00 12:04-12:05 | 12:00-12:00 12:05-12:05 | "
    "12:00:01+ 12:05:00-";

class RecoveryTest : public StoreTest {
protected:
    void SetUp() override {
        Open();
        Record({"12:00:00"});
        RecordEvent("12:00:01", FrameType::Motion, true);
        Record({"12:00:01"}, 1);
        Record({"12:00:02", "12:04:00"});
        RecordEvent("12:05:00", FrameType::Motion, false);
        store.reset();
        sound = Snapshot();
    }

    QString Summary() const {
        return QStringList{KeyTimes(), Periods(), Periods(RecordKind::Motion), Events()}.join(" | ");
    }
    void Remove(const QString& name) { ASSERT_TRUE(QFile::remove(temp.Path(kDay + name))); }
    void Cut(const QString& name, int bytes) {
        temp.Write(kDay + name, temp.Read(kDay + name).chopped(bytes));
    }
    void Keep(const QString& name, int bytes) { temp.Write(kDay + name, temp.Read(kDay + name).left(bytes)); }
    void EmptyTable(const QString& name) {
        temp.Write(kDay + name, temp.Read(kDay + name).left(24) + "\xFF\xFF\xFF\xFF");
    }
    void EmptyVideoIndex() { temp.Write(kDay + "VideoIndex.idx", QByteArray(kChannels * 720, 0)); }
    void Journal(int kind, int state, int number = -1) {
        temp.Write(kDay + "StorageMonitor.log",
                   ByteWriter().Write<int32_t>(kind).Write<int32_t>(state).Write<int32_t>(number).Data());
    }

    // Each of these loses no GOP.
    std::map<std::string, std::function<void()>> Mishaps() {
        return {
            {"indexes deleted",
             [&] {
                 for (const QString& name : List(kDay, "*.idx"))
                     Remove(name);
             }},
            {"file index cut", [&] { Cut("FileIndex.idx", 30); }},
            {"event index cut", [&] { Cut("EventIndex.idx", 10); }},
            {"event index cut to nothing", [&] { Keep("EventIndex.idx", 3); }},
            {"video index cut", [&] { Keep("VideoIndex.idx", 50); }},
            {"file index half rebuilt", [&] { EmptyTable("FileIndex.idx"), Journal(1, 0); }},
            {"event index half rebuilt", [&] { EmptyTable("EventIndex.idx"), Journal(2, 0); }},
            {"video index half rebuilt", [&] { EmptyVideoIndex(), Journal(3, 0); }},
            {"killed while reopening a file", [&] { Journal(4, 0, 120000); }},
            {"killed while creating a file",
             [&] { temp.Write(kDay + "D00T130000.dat", ""), Journal(4, 0, 130000); }},
            {"killed before index and event were written",
             [&] {
                 Cut("D00T120500.dat", 36);
                 temp.Write(kDay + "EventIndex.idx", temp.Read(kDay + "EventIndex.idx").remove(49, 25));
                 Journal(4, 1, 120500);
             }},
            {"killed within a GOP",
             [&] {
                 const QByteArray file = temp.Read(kFirstFile);
                 temp.Write(kFirstFile, file.left(file.indexOf("IDXH")) + file.mid(89, 100));
                 Journal(4, 1, 120000);
             }},
        };
    }

    std::map<QString, QByteArray> sound;
};

TEST_F(RecoveryTest, RestoresEveryFileByteForByte) {
    for (const auto& [name, mishap] : Mishaps()) {
        SCOPED_TRACE(name);
        Restore(sound);
        mishap();
        Open();
        EXPECT_EQ(Summary(), kSound);
        store.reset();
        EXPECT_EQ(Snapshot(), sound);
    }
}

TEST_F(RecoveryTest, ChangesNoByteInAReadOnlyFolderOrStore) {
    for (const bool wholeStore : {false, true}) {
        for (const auto& [name, mishap] : Mishaps()) {
            SCOPED_TRACE(name);
            Restore(sound);
            mishap();
            const auto damaged = Snapshot();
            FolderInfo folder = Folder("a");
            folder.readOnly = !wholeStore;
            readOnlyMode = wholeStore;
            Open({folder});
            clock.Advance(1000h);
            store->SetKeepDays(1);
            EXPECT_EQ(Write("12:06:00"), StorageError::FolderReadOnly);
            EXPECT_EQ(Summary(), kSound);
            store.reset();
            EXPECT_EQ(Snapshot(), damaged);
        }
    }
}

// Only the newest day, and one that a run left unfinished work in, is checked at the start.
TEST_F(RecoveryTest, AStartLooksAtAnOlderDayWhenItIsFirstUsed) {
    Open();
    ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") + 24h)), StorageError::None);
    store.reset();
    const auto twoDays = Snapshot();
    // Whether the start repaired it, and then whether the day reads as it was recorded.
    for (const auto& [mishap, atStart] :
         {std::pair{"indexes deleted", false}, {"killed while creating a file", true}}) {
        SCOPED_TRACE(mishap);
        Restore(twoDays);
        Mishaps()[mishap]();
        Open();
        EXPECT_EQ(temp.Has(kDay + "FileIndex.idx") && !temp.Has(kDay + "D00T130000.dat"), atStart);
        EXPECT_EQ(Periods(), "12:00-12:00 12:04-12:05 12:00-12:00");
        EXPECT_EQ(KeyTimes(), "12:00:00 12:00:01 12:00:02 12:04:00 12:05:00 12:00:00");
        EXPECT_EQ(Events(), "12:00:01+ 12:05:00-");
        EXPECT_TRUE(temp.Has(kDay + "FileIndex.idx") && !temp.Has(kDay + "D00T130000.dat"));
        store.reset();
    }
}

// A first search of periods, events or video over days not looked at yet looks at them one at a time, and
// a write that waits for the store meanwhile goes in between, not after them all.
TEST_F(RecoveryTest, AWriteGoesBetweenTheDaysThatAFirstSearchLooksAt) {
    Open();
    for (int day = 1; day <= 5; ++day)
        ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") - day * 24h)), StorageError::None);
    store.reset();
    const auto sixDays = Snapshot();
    const std::pair<const char*, std::function<void()>> searches[] = {
        {"periods", [&] { EXPECT_NE(Periods(), ""); }},
        {"events",
         [&] {
             store->GetRecordTimeList(0, Today("00:00:00") - 144h, Today("23:59:59"), FrameType::Motion);
         }},
        {"video",
         [&] { EXPECT_TRUE(store->OpenSearch(0, Today("00:00:00") - 144h, Today("23:59:59"), Trim::No)); }},
    };
    for (const auto& [name, search] : searches) {
        SCOPED_TRACE(name);
        Restore(sixDays);
        Open();
        const std::thread::id searcher = std::this_thread::get_id();
        std::atomic<int> looks = 0;
        std::atomic<int> looksBeforeWritten = -1;
        std::atomic<bool> writing = false;
        std::jthread writer;
        onStatus = [&](const QString& line) {
            if (line != UiText(Text::CheckingStorageSystem))
                return;
            // The write opens a new day, and tells it while it holds the lock.
            if (std::this_thread::get_id() != searcher) {
                looksBeforeWritten = looks.load();
                return;
            }
            if (looks++ > 0)
                return;
            writer = std::jthread([&] {
                writing = true;
                EXPECT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") + 24h)), StorageError::None);
            });
            ASSERT_TRUE(WaitFor([&] { return writing.load(); }));
            // For it to be waiting for the lock that this look holds.
            std::this_thread::sleep_for(200ms);
        };
        search();
        writer.join();
        onStatus = nullptr;
        EXPECT_EQ(looks, 5);
        EXPECT_EQ(looksBeforeWritten, 1);
        store.reset();
    }
}

// The older days are measured after the start, or at once for a folder with a limit and in a store
// that is only read, as a backup's, which has nobody to measure them later. What they hold was on the
// disk before, so it takes nothing from the free space.
TEST_F(RecoveryTest, CountsTheSpaceOfOlderDaysAsUsed) {
    Open();
    ASSERT_EQ(store->WriteGOP(0, Gop(Today("12:00:00") + 24h)), StorageError::None);
    store.reset();
    uint64_t recorded = 0;
    for (QDirIterator files(temp.Path("a"), {"*.dat"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();)
        recorded += uint64_t(files.nextFileInfo().size());
    static constexpr uint64_t kFree = 10'000'000'000;
    freeBytes = [](const QString&) { return std::optional(kFree); };
    struct Case {
        const char* name;
        uint64_t limit;
        bool readOnly;
        bool atOnce;
    };
    for (const Case& test : {Case{"no limit", 0, false, false},
                             {"a limit", uint64_t(1) << 40, false, true},
                             {"a store only read", 0, true, true}}) {
        SCOPED_TRACE(test.name);
        FolderInfo folder = Folder("a");
        folder.limit = test.limit;
        readOnlyMode = test.readOnly;
        Open({folder});
        if (test.atOnce) {
            EXPECT_EQ(store->GetDiskInformation()[0].used, recorded);
        }
        EXPECT_TRUE(WaitFor([&] { return store->GetDiskInformation()[0].used == recorded; }));
        EXPECT_EQ(store->GetDiskInformation()[0].free, kFree);
    }
}

TEST_F(RecoveryTest, TellsWhatItRebuilds) {
    Mishaps()["indexes deleted"]();
    Cut("D00T120400.dat", 1);
    Open();
    for (const QString& line : QStringList{"Checking storage system ...", "Rebuilding file index ... 3 files",
                                           "Rebuilding event table ... 3 / 3 (approximate time 0 min 0 sec)",
                                           "Video index error ...", "Rebuilding video index ... 2 / 3",
                                           temp.Path(kDay + "D00T120400.dat") + " error ... repairing"})
        EXPECT_THAT(statusLines, testing::Contains(line));
}

TEST_F(RecoveryTest, FinishesAnInterruptedRecycleOrPurge) {
    Remove("D00T120000.dat");
    Open();
    EXPECT_EQ(Summary(), "12:04:00 12:05:00 | 12:04-12:05 | 12:05-12:05 | 12:05:00-");
    store.reset();

    Restore(sound);
    Journal(0, 2, 120000);
    Open();
    EXPECT_EQ(Summary(), "12:05:00 | 12:05-12:05 | 12:05-12:05 | 12:05:00-");
    EXPECT_EQ(List(kDay, "*.dat"), QStringList{"D00T120500.dat"});
}

// Whether the GOP that starts with `key` lies unharmed in `file`, and so has to play.
bool IsIntact(const FramePtr& key, const QByteArray& soundFile, const QByteArray& file) {
    const qsizetype data = soundFile.indexOf(ToByteArray(key->Data()));
    if (data < 0)
        return true;
    const qsizetype start = soundFile.lastIndexOf("GOPH", data);
    const qsizetype next = soundFile.indexOf("GOPH", data);
    const qsizetype size = (next < 0 ? soundFile.indexOf("IDXH") : next) - start;
    return file.mid(start, size) == soundFile.mid(start, size);
}

TEST_F(RecoveryTest, IntactGopsPlayWhereverAFileIsCutOrAByteFlipped) {
    Open();
    VornGOP keys = Recorded();
    std::erase_if(keys, [](const FramePtr& frame) { return !frame->IsKey(); });
    store.reset();
    Journal(2, 4);
    readOnlyMode = true;  // the same checks, without thousands of syncs

    for (const auto& [name, content] : Snapshot()) {
        const qsizetype stride = name.endsWith("VideoIndex.idx") ? 45 : 1;
        for (qsizetype at = 0; at < content.size(); at += stride) {
            QByteArray flipped = content;
            flipped[at] = char(~flipped[at]);
            for (const QByteArray& damaged : {content.left(at), flipped}) {
                temp.Write(name, damaged);
                Open();
                const VornGOP forward = Recorded();
                const VornGOP backward = ReadAll(*Search(), &SearchResult::ReadPrevKeyFrame);
                for (const FramePtr& key : keys) {
                    const auto isKey = [&](const FramePtr& frame) { return SameFrames({frame}, {key}); };
                    ASSERT_TRUE(!IsIntact(key, content, damaged) ||
                                (std::ranges::any_of(forward, isKey) && std::ranges::any_of(backward, isKey)))
                        << qPrintable(name) << (damaged == flipped ? " flipped at " : " cut at ") << at
                        << ": " << qPrintable(Describe(key));
                }
                Periods(RecordKind::Motion);
                Events();
            }
        }
        temp.Write(name, content);
    }
}

TEST_F(RecoveryTest, RepairKeepsTheBlocksBehindADamagedOne) {
    QByteArray file = temp.Read(kFirstFile);
    file[file.indexOf("GOPH", 1) + 19] = '\x7F';  // the body size of the first video GOP
    temp.Write(kFirstFile, file.chopped(1));
    Open();
    Record({"12:00:03"});
    Open();
    EXPECT_EQ(KeyTimes(), "12:00:01 12:00:02 12:00:03 12:04:00 12:05:00");
}

}  // namespace
}  // namespace kelvo::test
