#include <QLineEdit>

#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Windows.h"
#include "ui/live/panes/LivePanes.h"
#include "ui/setup/TSelSetupForm.h"
#include "ui/setup/camera/TCameraSet.h"
#include "ui/widgets/TDoing.h"

namespace kelvo::test {
namespace {

// The client's camera set-up over a line that can hold back the recorder's answers.
class CameraSaveTest : public testing::Test {
protected:
    CameraSaveTest() {
        recorder.AddCamera(0);
        recorder.Start();
        bar.AddPage(SetupWindow::Cameras, [this] {
            return std::make_unique<TCameraSet>(
                site, CameraTools{.livePane = std::bind_front(&PaneGrid::Pane, &grid), .sound = sound});
        });
        EXPECT_TRUE(site.Connect({kLoopbackAddress, line.Port()}, "admin", TestRecorder::kAdminPassword));
        EXPECT_TRUE(WaitFor([&] { return client.users.CurrentUser().User == "admin"; }));
        bar.show();
        // Its button comes alive with the rights.
        EXPECT_TRUE(WaitFor([&] { return Find<QWidget>(bar, "BitBtnCamera")->isEnabled(); }));
        bar.Open(SetupWindow::Cameras);
        window = bar.Page(SetupWindow::Cameras);
        EXPECT_TRUE(window && WaitFor([&] { return window->isEnabled() && window->isActiveWindow(); }));
    }

    bool IsSaving() const {
        return std::ranges::any_of(window->findChildren<TDoing*>(), [](const TDoing* box) {
            return box->isVisible() && Find<QWidget>(*box, "Label1")
                                           ->property("text")
                                           .toString()
                                           .startsWith(UiText(Text::Saving));
        });
    }

    RemoteRecorder recorder;
    FaultyLine line{recorder.port};
    RecorderClient client;
    TempFolder folder;
    RemoteSite site{client, folder.Path(), [] { return 0.f; }};
    FakeSoundDevices sound;
    ProcThread pool{1};
    LiveDesk desk{site, pool, sound};
    PaneGrid grid;
    LivePanes panes{desk, grid};
    BoxAnswerer boxes;
    TSelSetupForm bar{site};
    SetupPage* window = nullptr;
};

// The window says that the save is under way until it ends. An acknowledgement that never comes leaves
// a page that the recorder may have saved: the box says so, and how to see, and the recorder has it.
TEST_F(CameraSaveTest, SaysWhileASaveIsUnderWayAndWhichPageMayNotHaveBeenSaved) {
    line.Hold("AckSetCameraSet_General");
    Type(Find<QLineEdit>(*window, "Tag"), "Yard");
    Click(bar, "BitBtnSave");
    EXPECT_TRUE(WaitFor([&] { return IsSaving(); }));
    EXPECT_TRUE(WaitFor([&] { return recorder.site->Settings().StoredChannel(0).camera.Tag == "Yard"; }));

    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts.last(),
              "The General page may have been saved, but the recorder has not confirmed it.\n"
              "Close the camera set-up without saving and open it again to see what the recorder holds.");
    EXPECT_FALSE(IsSaving());
    EXPECT_TRUE(window->isVisible()) << "a failed save keeps the window and its edits";
    EXPECT_EQ(Find<QLineEdit>(*window, "Tag")->text(), "Yard");
}

}  // namespace
}  // namespace kelvo::test
