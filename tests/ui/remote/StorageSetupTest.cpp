#include <QCheckBox>

#include "tests/core/commands/FaultyLine.h"
#include "tests/ui/remote/ClientSetup.h"
#include "ui/setup/storage/TDiskTool.h"

namespace kelvo::test {
namespace {

// The client shows the recorder's folders and edits only its days to keep.
class StorageSetupTest : public ClientSetup {
protected:
    StorageSetupTest()
        : ClientSetup([](TestRecorder& recorder) {
              recorder.Store().EditSystem([](system_configure& system) {
                  system.KeepVideoDaysEnable = true;
                  system.KeepVideoDays = 30;
              });
          }) {
        bar.AddPage(SetupWindow::Disks, [this] { return std::make_unique<TDiskTool>(site); });
    }
};

TEST_F(StorageSetupTest, TheDaysToKeepAreTheRecordersAndASaveReachesItsSettingsFile) {
    TDiskTool& page = Open<TDiskTool>(SetupWindow::Disks);
    auto* keeps = Find<QCheckBox>(page, "CheckKeepDays");
    auto* days = Find<QLineEdit>(page, "EditKeepDays");
    EXPECT_TRUE(WaitFor([&] { return days->text() == "30"; }));
    EXPECT_TRUE(keeps->isChecked());
    EXPECT_TRUE(days->isEnabled());
    EXPECT_FALSE(Find(page, "FolderStringGrid")->isEnabled());
    EXPECT_FALSE(page.IsModified());
    Screenshot(page, "ClientDiskTool");

    Type(days, "-1");
    EXPECT_EQ(Save(), "The value is invalid: Keep Video Days");
    Type(days, "12");
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_FALSE(page.IsModified());
    ASSERT_TRUE(Recorded().Load());
    EXPECT_TRUE(Recorded().System()->KeepVideoDaysEnable);
    EXPECT_EQ(Recorded().System()->KeepVideoDays, 12);

    Click(page, "CheckKeepDays");
    EXPECT_EQ(Save(), "Saved successfully");
    ASSERT_TRUE(Recorded().Load());
    EXPECT_FALSE(Recorded().System()->KeepVideoDaysEnable);
    EXPECT_EQ(Recorded().System()->KeepVideoDays, 12);

    // Each showing asks the recorder afresh, for days that its operator has changed meanwhile too.
    ASSERT_TRUE(Outcome([&](auto done) {
        recorder.site->Settings().SaveSystem(
            [](system_configure& system) {
                system.KeepVideoDaysEnable = true;
                system.KeepVideoDays = 40;
            },
            done);
    }));
    Click(bar, "BitBtnClose");
    ASSERT_TRUE(WaitFor([&] { return !bar.isVisible(); }));
    TDiskTool& again = Open<TDiskTool>(SetupWindow::Disks);
    EXPECT_EQ(Find<QLineEdit>(again, "EditKeepDays")->text(), "40");
    EXPECT_TRUE(Find<QCheckBox>(again, "CheckKeepDays")->isChecked());
    EXPECT_FALSE(again.IsModified());
}

// Days that another client saved while the window stood open stay, unless the window changed them too.
TEST_F(StorageSetupTest, AWindowLeftOpenUndoesNoSaveOfAnotherClient) {
    TDiskTool& page = Open<TDiskTool>(SetupWindow::Disks);
    auto* keeps = Find<QCheckBox>(page, "CheckKeepDays");
    auto* days = Find<QLineEdit>(page, "EditKeepDays");
    ASSERT_TRUE(WaitFor([&] { return days->text() == "30"; }));
    RecorderClient other;
    recorder.Connect(other);
    const auto theySave = [&](bool enabled, int kept) {
        EXPECT_TRUE(Outcome([&](auto done) { other.settings.SaveStorage({{}, enabled, kept}, done); }));
    };
    const auto stored = [&] {
        EXPECT_TRUE(Recorded().Load());
        return std::pair(Recorded().System()->KeepVideoDaysEnable, Recorded().System()->KeepVideoDays);
    };

    theySave(true, 40);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(stored(), std::pair(true, 40));
    EXPECT_EQ(days->text(), "40");

    theySave(true, 50);
    Click(page, "CheckKeepDays");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(stored(), std::pair(false, 50));
    EXPECT_EQ(days->text(), "50");
    EXPECT_FALSE(keeps->isChecked());
    EXPECT_FALSE(page.IsModified());

    theySave(false, 45);
    Click(page, "CheckKeepDays");
    Type(days, "12");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(stored(), std::pair(true, 12));
}

// Without a fresh read a save sends nothing and says so; one without changes says that it could not read.
TEST_F(StorageSetupTest, ASaveWhoseReadFailsSaysSo) {
    TDiskTool& page = Open<TDiskTool>(SetupWindow::Disks);
    auto* days = Find<QLineEdit>(page, "EditKeepDays");
    ASSERT_TRUE(WaitFor([&] { return days->text() == "30"; }));
    client.control.Disconnect();
    EXPECT_EQ(Save(), "Not Connect");
    Type(days, "12");
    EXPECT_EQ(Save(), "Not Connect");
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(Recorded().System()->KeepVideoDays, 30);
}

// The folders may come while the days do not: the save then has nothing to take its change over, and sends
// nothing, rather than the days that the window knew.
TEST_F(StorageSetupTest, ASaveWhoseDaysAreNotReadSendsNothing) {
    FaultyLine line(recorder.port);
    RecorderClient remote(std::chrono::seconds(2));
    recorder.Connect(remote, "admin", line.Port());
    ClientSite remoteSite{recorder, remote};
    TDiskTool page(remoteSite);
    ASSERT_TRUE(Outcome([&](auto done) { page.Load(done); }));
    EXPECT_TRUE(Outcome([&](auto done) { Settings().SaveStorage({{}, true, 40}, done); }));

    // Nor does a save without changes call days saved that it could not even read.
    line.Lose("AckKeepVideoDays");
    const Status unchanged = Outcome([&](auto done) { page.Save(done); });
    EXPECT_EQ(unchanged.Message(), "The days to keep were not saved: the recorder did not answer.");
    EXPECT_EQ(line.Lost(), 1);

    Find<QCheckBox>(page, "CheckKeepDays")->click();
    line.Lose("AckKeepVideoDays");
    const Status saved = Outcome([&](auto done) { page.Save(done); });
    EXPECT_EQ(saved.Message(), "The days to keep were not saved: the recorder did not answer.");
    EXPECT_EQ(line.Lost(), 2);
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(std::pair(Recorded().System()->KeepVideoDaysEnable, Recorded().System()->KeepVideoDays),
              std::pair(true, 40));
}

}  // namespace
}  // namespace kelvo::test
