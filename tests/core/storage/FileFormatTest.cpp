#include "core/storage/format/GopBlock.h"
#include "tests/core/storage/StoreFixture.h"

namespace kelvo::test {
namespace {

// Stores are exchanged with other software, so these bytes are spelled out by hand.
class FileFormatTest : public StoreTest {
protected:
    static QByteArray Hex(const QByteArray& digits) { return QByteArray::fromHex(digits); }
    static QByteArray Raw(FileTime time) { return ByteWriter().Write<FileTime>(time).Data(); }

    void SetUp() override {
        Open();
        const VornGOP gop = {FrameFactor::CreateFrame(FrameType::Key, first, AsBytes("abc")),
                             EventFrame(FrameType::Motion, event, true)};
        ASSERT_EQ(store->WriteGOP(2, gop), StorageError::None);
    }

    const FileTime first = Today("13:05:07.250");
    const FileTime event = Today("13:05:08");
    const QByteArray tableTail = Raw(clock.Now()) + Hex("0000000000000000");
    const QByteArray fileRecord =
        Hex("01") + QByteArray("D00T130500.dat").leftJustified(32, 0) + Hex("c4fd0100");
};

TEST_F(FileFormatTest, EveryFileHasItsBytes) {
    EXPECT_EQ(temp.Read("a/20090113/StorageMonitor.log"), Hex("04000000 01000000 c4fd0100"));
    store.reset();

    const QByteArray systemBlock = "GOPH" + Raw(first) + Hex("0200 0100 40000000 ffffffff 00") +
                                   Hex("40000000 07000000") + Raw(first) + ToByteArray(SystemFrame()->Data());
    const QByteArray videoBlock = "GOPH" + Raw(first) + Hex("0200 0200 24000000 00000000 01") +
                                  Hex("13000000 02000000") + Raw(first) + Hex("11000000 06000000") +
                                  Raw(event) + "abc" + Hex("01");
    const QByteArray index =
        "IDXH" + Hex("0200 0200  1570803e 00000000  1470803e 59000000") + "IDXE" + Hex("1c000000 ffffffff");
    QByteArray minutes(kChannels * 720, 0);
    minutes[1538] = minutes[1538 + 180] = 0x02;

    const QByteArray dataFile = systemBlock + videoBlock + index;
    const std::map<QString, QByteArray> expected = {
        {"a/20090113/D00T130500.dat", dataFile},
        {"a/20090113/FileIndex.idx", "TBLH" + Hex("0000 2500") + tableTail + fileRecord + Hex("ffffffff")},
        {"a/20090113/EventIndex.idx", "TBLH" + Hex("0100 1900") + tableTail + Hex("01 0200") + Raw(event) +
                                          Hex("0600 0100 c4fd0100 59000000 0100 ffffffff")},
        {"a/20090113/VideoIndex.idx", minutes},
        // The dates that may hold an event begun and not ended.
        {"a/EventDates.idx", "TBLH" + Hex("0200 0500") + tableTail + Hex("01 018d3201 ffffffff")},
        // What each date's data files take.
        {"a/DateSizes.idx", "TBLH" + Hex("0300 0d00") + tableTail + Hex("01 018d3201") +
                                ByteWriter().Write<uint64_t>(dataFile.size()).Data() + Hex("ffffffff")},
    };
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(FileFormatTest, AnIdleFileIsClosedAndContinuedWhereItsIndexStood) {
    clock.Advance(10s);
    for (int step = 0; step < 6; ++step)
        store->RefreshFolders();
    const qsizetype indexStart = temp.Read("a/20090113/D00T130500.dat").indexOf("IDXH");
    ASSERT_GT(indexStart, 0);
    EXPECT_EQ(temp.Read("a/20090113/StorageMonitor.log"), "");

    Record({"13:05:30"}, 2);
    store.reset();
    const QByteArray continued = temp.Read("a/20090113/D00T130500.dat").mid(indexStart);
    EXPECT_EQ(continued.left(24), "GOPH" + Raw(Today("13:05:30")) + Hex("0200 0100 40000000 ffffffff"));
    EXPECT_EQ(temp.Read("a/20090113/FileIndex.idx").mid(24), fileRecord + fileRecord + Hex("ffffffff"));
    Open();
    EXPECT_EQ(KeyTimes(2), "13:05:07.25 13:05:30");
}

TEST_F(FileFormatTest, ARebuiltIndexFlagsOnlyASystemFrameThatStandsAlone) {
    const FileTime time = Today("14:00:01");
    QByteArray file;
    for (const VornGOP& gop : {VornGOP{SystemFrame(time), Picture(FrameType::Key, time)},
                               VornGOP{SystemFrame(time)}, VornGOP{Picture(FrameType::Key, time + 1s)}}) {
        file += VornStorage::GopBlock::EncodeHeads(0, gop, VornStorage::GopBlock::kNoPrevious);
        for (const FramePtr& frame : gop)
            file += ToByteArray(frame->Data());
    }
    store.reset();
    temp.Write("a/20090113/D00T140000.dat", file);
    Open();
    store.reset();
    const QByteArray index = temp.Read("a/20090113/D00T140000.dat").mid(file.size());
    EXPECT_EQ(index.left(8), "IDXH" + Hex("0000 0300"));
    EXPECT_EQ(index.mid(8, 4) + index.mid(16, 4) + index.mid(24, 4), Hex("00100000 01100000 00200000"));
}

TEST_F(FileFormatTest, TheVideoIndexGrowsWithTheChannelCountAndNeverShrinks) {
    store.reset();
    for (const int channelCount : {72, 36}) {
        store = std::make_unique<StorageSystem>(StoreOptions{channelCount}, std::vector{Folder("a")});
        EXPECT_EQ(Periods(RecordKind::Video, 2), "13:05-13:05");
        store.reset();
        EXPECT_EQ(temp.Read("a/20090113/VideoIndex.idx").size(), 51840);
    }
}

TEST_F(FileFormatTest, TheFolderListIsKeptInStorageInfoIni) {
    store = std::make_unique<StorageSystem>(Options(), temp.Path());
    ASSERT_EQ(store->GetDiskInformation().size(), 1);
    EXPECT_EQ(store->GetDiskInformation()[0].path, temp.Path("Record"));
    EXPECT_FALSE(temp.Has("StorageInfo.ini"));

    const QByteArray root = temp.Path().toUtf8();
    temp.Write("StorageInfo.ini", "[Folder 1]\nPath=" + root +
                                      "/x\nLimit=5000\nReadOnly=0\nAllowedCh=3& 1&x&5\n" +
                                      "[Folder 2]\nPath=" + root + "/y\n[Folder 4]\nPath=" + root + "/z\n");
    store = std::make_unique<StorageSystem>(Options(), temp.Path());
    const std::vector<FolderInfo> folders = store->GetDiskInformation();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].limit, 5'242'880'000);
    EXPECT_EQ(folders[0].allowedChannels, (std::vector{3, 1}));
    EXPECT_FALSE(folders[0].readOnly);
    EXPECT_TRUE(folders[1].readOnly);

    ASSERT_TRUE(store->SetFolderList({folders[1]}));
    EXPECT_THAT(temp.Read("StorageInfo.ini").simplified().toStdString(),
                testing::StartsWith("[Folder 1] Path=" + root.toStdString() +
                                    "/y Limit=0 ReadOnly=1 AllowedCh=1&2&3&4 [Folder 4]"));
}

}  // namespace
}  // namespace kelvo::test
