#include "tests/ui/setup/SetupBar.h"
#include "ui/setup/storage/FolderGrid.h"
#include "ui/setup/storage/FolderMerge.h"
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

// Another operator's window, open since before, changes one folder while this one adds another.
TEST_F(DiskToolTest, TwoWindowsLeftOpenKeepEachOthersFolders) {
    TDiskTool other(*site);
    std::optional<Status> ended;
    other.Load([&](const Status& loaded) { ended = loaded; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
    auto* otherGrid = Find<FolderGrid>(other, "FolderStringGrid");
    const QString first = otherGrid->Folders().at(0).path;

    const TempFolder added;
    page.AddFolder(added.Path());
    EXPECT_EQ(Save(), "Saved successfully");
    other.show();
    QTest::mouseClick(otherGrid->viewport(), Qt::LeftButton, {},
                      otherGrid->visualItemRect(otherGrid->item(0, FolderGrid::ReadOnly)).center());
    ended.reset();
    other.Save([&](const Status& saved) { ended = saved; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);

    const std::vector<FolderInfo> stored = site->Storage().GetDiskInformation();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].path == first && stored[0].readOnly);
    EXPECT_TRUE(stored[1].path == added.Path() && !stored[1].readOnly);
    EXPECT_EQ(otherGrid->Folders().size(), 2u);
}

TEST(MergedFolders, TakeEachFolderByItsPath) {
    const FolderInfo a{.path = "/a", .allowedChannels = {1, 2}}, b{.path = "/b"}, c{.path = "/c"};
    const auto with = [](FolderInfo folder, const std::function<void(FolderInfo&)>& change) {
        change(folder);
        return folder;
    };
    const auto limited = [](FolderInfo& f) { f.limit = 5 * kMegabyte; };
    const auto readOnly = [](FolderInfo& f) { f.readOnly = true; };
    using Folders = std::vector<FolderInfo>;
    const struct {
        const char* name;
        Folders shown, edited, stored, expected;
    } cases[] = {
        {"one added there, another's limit here",
         {a, b},
         {a, with(b, limited)},
         {a, b, c},
         {a, with(b, limited), c}},
        {"one added here, another removed there", {a, b}, {a, b, c}, {a}, {a, c}},
        {"removed here, changed there", {a, b}, {a}, {a, with(b, readOnly)}, {a}},
        {"changed here, removed there", {a, b}, {a, with(b, readOnly)}, {a}, {a, with(b, readOnly)}},
        {"one added on both sides",
         {a},
         {a, with(c, limited)},
         {a, with(c, readOnly)},
         {a, with(c, limited)}},
        {"one added and moved up here, one added there", {a}, {c, a}, {a, b}, {c, b, a}},
        {"moved here, one added there", {a, b}, {b, a}, {a, c, b}, {b, c, a}},
        {"channels switched on both sides",
         {a},
         {with(a, [](auto& f) { f.allowedChannels = {1}; })},
         {with(a,
               [](auto& f) {
                   f.allowedChannels = {1, 2, 3};
               })},
         {with(a,
               [](auto& f) {
                   f.allowedChannels = {1, 3};
               })}},
        {"the figures stay as measured",
         {a},
         {with(a, [](auto& f) { f.free = 99, f.readOnly = true; })},
         {with(a, [](auto& f) { f.free = 5; })},
         {with(a, [](auto& f) { f.free = 5, f.readOnly = true; })}},
    };
    const auto setUp = [](const Folders& folders) {
        std::vector<std::tuple<QString, bool, uint64_t, uint64_t, std::vector<int>>> rows;
        for (const FolderInfo& f : folders)
            rows.emplace_back(f.path, f.readOnly, f.limit, f.free, f.allowedChannels);
        return rows;
    };
    for (const auto& [name, shown, edited, stored, expected] : cases)
        EXPECT_EQ(setUp(MergedFolders(shown, edited, stored)), setUp(expected)) << name;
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
