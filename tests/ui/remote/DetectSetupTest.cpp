#include <QTreeWidget>

#include "tests/ui/remote/ClientSetup.h"
#include "ui/detection/TDetectManagement.h"

namespace kelvo::test {
namespace {

class DetectSetupTest : public ClientSetup {
protected:
    DetectSetupTest() {
        bar.AddPage(SetupWindow::Detections, [this] {
            return std::make_unique<TDetectManagement>(
                site, DetectionTools{.liveFilter = [](int) { return nullptr; }, .sound = sound});
        });
    }

    QList<QTreeWidgetItem*> Items(SetupPage& page, const QString& caption) {
        return Find<QTreeWidget>(page, "DeviceTree")->findItems(caption, Qt::MatchRecursive);
    }

    // Another client stores its detections of channel 0.
    void TheySave(const SettingsService::DetectionsEdit& edit) {
        EXPECT_TRUE(Outcome([&](auto done) { other.settings.SaveDetections({{0, edit}}, done); }));
    }

    FakeSoundDevices sound;
    RecorderClient other;
};

// A window left open, not told of another client's saves, stores only what was changed in it, and
// afterwards shows what the recorder holds, even when it had nothing to store.
TEST_F(DetectSetupTest, AWindowLeftOpenUndoesNoSaveOfAnotherClientAndShowsIt) {
    auto& page = Open<TDetectManagement>(SetupWindow::Detections);
    recorder.Connect(other);
    ASSERT_TRUE(Items(page, "Video Loss").empty());

    TheySave([](ChannelDetections& held) {
        held.detections[DetectType::VideoLoss] = {.Type = DetectType::VideoLoss};
    });
    const SignalCount stored(recorder.site->Settings(), &SettingsService::ChannelReplaced);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(stored.count, 0);
    EXPECT_TRUE(Recorded().Camera(0)->Detections.contains(DetectType::VideoLoss));
    EXPECT_TRUE(WaitFor([&] { return Items(page, "Video Loss").size() == 1; }));
    EXPECT_FALSE(page.IsModified());

    // Each removed another detection: both stay removed, and the window shows so.
    TheySave([](ChannelDetections& held) {
        held.detections[DetectType::Counting] = {.Type = DetectType::Counting};
    });
    Find<QTreeWidget>(page, "DeviceTree")->setCurrentItem(Items(page, "Video Loss").value(0));
    Click(page, "BtnDelDetect");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(Recorded().Camera(0)->Detections.size(), 1U);
    EXPECT_TRUE(Recorded().Camera(0)->Detections.contains(DetectType::Counting));
    EXPECT_TRUE(WaitFor([&] { return Items(page, "Counting").size() == 1; }));
    EXPECT_TRUE(Items(page, "Video Loss").empty());
    EXPECT_FALSE(page.IsModified());

    // Each showing reads the recorder's detections afresh.
    CloseWithoutSaving();
    ASSERT_TRUE(WaitFor([&] { return !bar.isVisible(); }));
    TheySave([](ChannelDetections& held) { held.detections.erase(DetectType::Counting); });
    auto& again = Open<TDetectManagement>(SetupWindow::Detections);
    EXPECT_TRUE(Items(again, "Counting").empty());
}

// A save without changes reads what is stored, so as to show it: where that read fails it says so.
TEST_F(DetectSetupTest, ASaveWithoutChangesWhoseReadFailsSaysSo) {
    Open<TDetectManagement>(SetupWindow::Detections);
    client.control.Disconnect();
    EXPECT_EQ(Save(), "The server does not answer.");
}

}  // namespace
}  // namespace kelvo::test
