#include "tests/ui/setup/SetupBar.h"
#include "ui/setup/storage/FolderGrid.h"
#include "ui/setup/storage/LimitBox.h"
#include "ui/setup/storage/StorageTotals.h"

namespace kelvo::test {
namespace {

class DiskToolTest : public SetupBar {
protected:
    LimitBox* Limit(int row) { return static_cast<LimitBox*>(grid->cellWidget(row, FolderGrid::Available)); }

    TDiskTool& page = Open<TDiskTool>(SetupWindow::Disks);
    FolderGrid* const grid = Find<FolderGrid>(page, "FolderStringGrid");
};

TEST_F(DiskToolTest, ANewFolderIsLimitedMovedUpAndRecordedInto) {
    const TempFolder added;
    page.AddFolder(added.Path());
    page.AddFolder(added.Path() + '/');
    EXPECT_TRUE(grid->rowCount() == 2 && boxes.texts.size() == 1);
    EXPECT_TRUE(WaitFor([&] { return grid->Folders()[1].free > 0; }));

    Limit(1)->stepUp();
    EXPECT_EQ(Limit(1)->text(), "1,024");
    Click(page, "MoveUpBtn");
    Click(page, "MoveUpBtn");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(1, FolderGrid::ReadOnly)).center());
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_FALSE(page.IsModified());

    const std::vector<FolderInfo> stored = site->Storage().GetDiskInformation();
    EXPECT_TRUE(stored[0].path == added.Path() && stored[0].limit == 1024 * kMegabyte && stored[1].readOnly);
    Live().SetManualRecording(true);
    EXPECT_TRUE(WaitFor([&] { return site->Storage().GetDiskInformation()[0].used > 0; }));
    Screenshot(page, "DiskTool");
}

TEST_F(DiskToolTest, TabGoesThroughTheLimitsBeforeItLeavesTheGrid) {
    const TempFolder added;
    page.AddFolder(added.Path());
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setFocus();
    ASSERT_TRUE(WaitFor([&] { return grid->hasFocus(); }));
    const auto holdsFocus = [](QWidget* control) {
        QWidget* focused = QApplication::focusWidget();
        return focused == control || control->isAncestorOf(focused);
    };
    for (QWidget* next :
         {static_cast<QWidget*>(Limit(0)), static_cast<QWidget*>(Limit(1)), Find(page, "CheckKeepDays")}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(holdsFocus(next)) << next->objectName().toStdString();
    }
}

TEST_F(DiskToolTest, ABadOrAbandonedLimitLeavesTheOldOne) {
    Type(Limit(0), "2,048");
    EXPECT_EQ(grid->Folders()[0].limit, 2048 * kMegabyte);
    for (const auto& [typed, end] : {std::pair("512", Qt::Key_Escape), {"12x", Qt::Key_Return}}) {
        Limit(0)->clearFocus();
        Type(Limit(0), typed, end);
        EXPECT_EQ(Limit(0)->text(), "2,048");
        EXPECT_EQ(grid->Folders()[0].limit, 2048 * kMegabyte);
    }
    EXPECT_THAT(boxes.texts, testing::ElementsAre("The value is invalid: Available(MB)"));
    Limit(0)->stepBy(-3);
    EXPECT_EQ(Limit(0)->text(), "No Limitation");
    EXPECT_FALSE(page.IsModified());
}

TEST_F(DiskToolTest, DaysToKeepMustBeANumberAndCanBeSwitchedOff) {
    Click(page, "CheckKeepDays");
    for (const char* refused : {"-1", "ten"}) {
        Type(Find(page, "EditKeepDays"), refused);
        EXPECT_EQ(Save(), "The value is invalid: Keep Video Days");
    }
    EXPECT_FALSE(Settings().System()->KeepVideoDaysEnable);

    // The purge runs on the store's own thread: the old day goes some time after the save.
    const auto saveWithAnOldDay = [&] {
        video.Write("20200101/FileIndex.idx", "");
        EXPECT_EQ(Save(), "Saved successfully");
    };
    const auto hasOldDay = [&] { return QFile::exists(video.Path("20200101")); };
    Type(Find(page, "EditKeepDays"), "30");
    saveWithAnOldDay();
    EXPECT_TRUE(WaitFor([&] { return !hasOldDay(); }));
    Click(page, "CheckKeepDays");
    saveWithAnOldDay();
    EXPECT_FALSE(WaitFor([&] { return !hasOldDay(); }, 1500ms));
}

TEST(StorageTotals, ALimitCountsOnlyAsFarAsTheDiskGoes) {
    constexpr uint64_t kHalfTerabyte = 512 * 1024 * kMegabyte;
    StorageTotals totals;
    totals.Show({{.limit = kHalfTerabyte, .free = 4 * kHalfTerabyte},
                 {.limit = 4 * kHalfTerabyte, .free = kHalfTerabyte - 5, .used = 5}},
                kMegabyte);
    QStringList shown;
    for (const char* name : {"TotalVolume", "RatePerSecond", "RatePerHour", "RecordDays", "RecordHours",
                             "RecordMinutes", "RecordSeconds"})
        shown << Find<QLabel>(totals, name)->text();
    EXPECT_EQ(shown.join(' '), "1,048,576 1,024.00 3,600.00 12 3 16 16");
}

}  // namespace
}  // namespace kelvo::test
