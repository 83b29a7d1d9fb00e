#include <QTest>

#include "tests/ui/live/LiveFixture.h"
#include "ui/live/desktop/Tray.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using LiveFormTest = LiveFixture;

TEST_F(LiveFormTest, ShowsPicturesAndSaysWhereThereAreNone) {
    recorder->Store().EditCamera(3, [](sys_camera_set& camera) {
        camera.CameraType = CameraKind::Attached;
        camera.AttachedCh = 4;
    });
    Show();
    EXPECT_THAT(Shown(), ElementsAre(0, 1, 2, 3));
    EXPECT_TRUE(WaitFor([&] { return !Pane(0)->PictureRect().isEmpty(); }));
    EXPECT_TRUE(WaitFor([&] { return !Pane(3)->PictureRect().isEmpty(); })) << "from a pane that is hidden";
    EXPECT_EQ(Pane(5)->State().texts.message, "No IPCam");

    Click(*live, "BitBtnRec");
    EXPECT_TRUE(Find<TFlatSpeedBtn>(*live, "BitBtnRec")->Down());
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->State().lamps.recording; }));
    EXPECT_THAT(Find<QListWidget>(*live, "LogListBox")->item(0)->text().toStdString(),
                testing::EndsWith(" - Emergency recordStart"));
    EXPECT_EQ(logins, 0);
}

TEST_F(LiveFormTest, PagesEnlargesAndFillsTheScreen) {
    Show();
    Click(Pane(1));
    Click(*live, "BitBtnSplit4");
    EXPECT_THAT(Shown(), ElementsAre(4, 5, 0, 1));
    EXPECT_EQ(Grid().Selected(), PaneGrid::kNone);

    QTest::mouseDClick(Pane(5), Qt::LeftButton);
    EXPECT_EQ(Grid().Enlarged(), PaneGrid::kNone) << "it has no camera";
    QTest::mouseDClick(Pane(4), Qt::LeftButton);
    EXPECT_THAT(Shown(), ElementsAre(4));
    EXPECT_TRUE(Shows("ZoomGroup"));

    Click(*live, "BtnFullScreen");
    EXPECT_EQ(Pane(4)->geometry(), live->rect());
    EXPECT_FALSE(Shows("ZoomGroup"));
    QTest::keyClick(&*live, Qt::Key_Escape);
    EXPECT_EQ(Pane(4)->size(), skin.LiveAreaSize());
    EXPECT_TRUE(Shows("ZoomGroup"));

    QTest::mouseDClick(Pane(4), Qt::LeftButton);
    EXPECT_THAT(Shown(), ElementsAre(4, 5, 0, 1));
    EXPECT_EQ(Grid().Selected(), 4) << "with its controls";
    EXPECT_TRUE(Shows("ZoomGroup"));
    Click(*live, "BitBtnSplit1");
    EXPECT_EQ(Grid().Selected(), 0);
}

// The settings make the first showing; coming back from the tray or from a minimise brings back what the
// operator had.
TEST_F(LiveFormTest, TheFirstShowingTakesTheSettingsAndARestoreKeepsTheOperatorsView) {
    recorder->Store().EditSystem([](system_configure& system) {
        system.FullScreen = system.AutoTurn = true;
        system.SwitchInterval = system.HideInterval = 1;
    });
    Show();
    EXPECT_TRUE(live->ShowsFullScreen());
    EXPECT_TRUE(WaitFor([&] { return Pane(5)->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return Pane(5)->cursor().shape() == Qt::BlankCursor; }));
    Click(*live, "BtnAutoTurn");
    QTest::mouseClick(Pane(Shown().front()), Qt::RightButton);
    EXPECT_FALSE(live->ShowsFullScreen());
    EXPECT_EQ(Pane(5)->cursor().shape(), Qt::ArrowCursor);

    EXPECT_FALSE(Grid().IsAutoTurning());
    Click(*live, "BitBtnSplit9");
    Click(Pane(3));
    const std::vector<int> page = Shown();
    Tray tray(*live);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"tray", [&] { live->hide(); }},
        {"minimise", [&] { tray.Minimize(true); }},
    };
    for (const auto& [way, away] : ways) {
        away();
        tray.Restore();
        EXPECT_EQ(Grid().Pages().Kind(), SplitKind::Split9) << way;
        EXPECT_EQ(Shown(), page) << way;
        EXPECT_EQ(Grid().Selected(), 3) << way;
        EXPECT_FALSE(live->ShowsFullScreen()) << way;
        EXPECT_FALSE(Grid().IsAutoTurning()) << way;
    }
}

TEST_F(LiveFormTest, ADragSwapsTwoPanesAndIsSaved) {
    Show();
    QTest::mousePress(Pane(0), Qt::LeftButton);
    QTest::mouseRelease(Pane(0), Qt::LeftButton, {}, Pane(3)->geometry().center());
    EXPECT_THAT(Shown(), ElementsAre(3, 1, 2, 0));
    EXPECT_TRUE(
        WaitFor([&] { return recorder->folder.Read("ScreenSplitSet.ini").contains("0301020004050001"); }));
}

TEST_F(LiveFormTest, InTheLayoutForTwoMonitorsADragOnlyTradesPlaces) {
    const SplitTour tour{1, "00010203"};
    recorder->Store().EditSystem([&](system_configure& system) {
        SplitLayoutEntry& layout = *LayoutOfKind(system.SplitList, SplitKind::MultiLive);
        layout.Cols = layout.Rows = 2;
        layout.Tour = tour;
    });
    Show();
    Grid().Choose(SplitKind::MultiLive);
    QTest::mousePress(Pane(0), Qt::LeftButton);
    QTest::mouseRelease(Pane(0), Qt::LeftButton, {}, Pane(3)->geometry().center());
    EXPECT_THAT(Shown(), ElementsAre(3, 1, 2, 0));
    EXPECT_EQ(Grid().Pages().Layout()->Tour, tour);
    EXPECT_EQ(LayoutOfKind(recorder->Store().System()->SplitList, SplitKind::MultiLive)->Tour, tour);

    Click(*live, "BtnFullScreen");
    EXPECT_THAT(Shown(), ElementsAre(0, 1, 2, 3));
}

TEST_F(LiveFormTest, TheZoomReachesThePaneAndIsSaved) {
    Show();
    Click(Pane(0));
    Find<QSlider>(*live, "TrackZoom")->setValue(50);
    QTest::mouseClick(Find(*live, "PanelZoom"), Qt::LeftButton, {}, {149, 1});

    const DigitalZoom expected{true, {75, 0, 150, 50}, 50};
    EXPECT_TRUE(WaitFor([&] { return recorder->Store().Camera(0)->Zoom == expected; }));
    EXPECT_TRUE(
        WaitFor([&] { return Pane(0)->State().picture.placement.source == QRect(160, 0, 160, 120); }));

    Click(Pane(1));
    EXPECT_EQ(Find<QSlider>(*live, "TrackZoom")->value(), 0);
}

class AlertTest : public LiveFixture {
protected:
    void SetUp() override {
        recorder->Store().EditCamera(2, [](sys_camera_set& camera) {
            camera.AlarmActions[0] = {{ActionType::PopUp, "Ch=5&Life=1"},
                                      {ActionType::PlaySound, "Life=0&Method=0"}};
            camera.AlarmActions[1] = {{ActionType::PopUp, "Ch=2&Life=1"}};
        });
        Show();
        desk->GetAlerts().SetStage([this] { return &Grid(); });
    }

    void Alarm(uint8_t input) {
        recorder->Send(2, FrameFactor::CreateFrame(FrameType::Alarm, SystemClock().Now(),
                                                   std::array{uint8_t(1), input}));
    }
};

TEST_F(AlertTest, PopUpsEndAndAutoTurnGoesOnButSoundAndMarkWaitForAClick) {
    Click(*live, "BtnAutoTurn");
    Alarm(0);
    EXPECT_THAT(Shown(), ElementsAre(4));
    EXPECT_FALSE(Grid().IsAutoTurning());
    Alarm(1);
    EXPECT_THAT(Shown(), ElementsAre(1));

    EXPECT_TRUE(WaitFor([&] { return Grid().Enlarged() == PaneGrid::kNone; }));
    EXPECT_TRUE(Grid().IsAutoTurning());
    EXPECT_FALSE(sound.Listen(100).samples.empty());
    EXPECT_TRUE(Pane(2)->State().lamps.alarm);

    Click(Pane(2));
    EXPECT_EQ(sound.OpenStreams(), 0);
    EXPECT_TRUE(WaitFor([&] { return !Pane(2)->State().lamps.alarm; }));
    EXPECT_EQ(Grid().Selected(), 2);
}

// Also when a second pop-up, of a channel on the page, takes over from the first.
TEST_F(AlertTest, APopUpGivesTheOperatorsSelectionBackWhenItEnds) {
    const struct {
        int selected;
        std::vector<uint8_t> inputs;
    } cases[] = {{1, {0}}, {3, {0, 1}}};
    for (const auto& [selected, inputs] : cases) {
        Click(Pane(selected));
        ASSERT_TRUE(Shows("ZoomGroup"));
        for (const uint8_t input : inputs)
            Alarm(input);
        EXPECT_NE(Grid().Enlarged(), PaneGrid::kNone);
        EXPECT_TRUE(WaitFor([&] { return Grid().Enlarged() == PaneGrid::kNone; }));
        EXPECT_THAT(Shown(), ElementsAre(0, 1, 2, 3));
        EXPECT_EQ(Grid().Selected(), selected);
        EXPECT_TRUE(Shows("ZoomGroup"));
    }
}

TEST_F(AlertTest, AnAlarmChangesTheViewOnlyWhileTheOperatorWorksInTheWindow) {
    desk->GetAlerts().SetStage([this] { return live->TakesAlerts() ? &Grid() : nullptr; },
                               [this](const PaneGrid&) { return live->TakesAlerts(); });
    Alarm(0);
    EXPECT_EQ(Grid().Enlarged(), 4);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return !live->IsActive(); }));
    Alarm(1);
    EXPECT_FALSE(WaitFor([&] { return Grid().Enlarged() != 4; }, 1500ms)) << "past the pop-up's second";

    other.close();
    EXPECT_TRUE(WaitFor([&] { return Grid().Enlarged() == PaneGrid::kNone; }));
}

}  // namespace
}  // namespace kelvo::test
