#include <QSlider>
#include <QTest>

#include "tests/ui/live/LiveFixture.h"
#include "ui/live/TMultiLive.h"

namespace kelvo::test {
namespace {

class MultiLiveTest : public LiveFixture {
protected:
    // Gives the layout that many pages, each beginning with another channel.
    void SetPages(SplitKind kind, int pages) {
        recorder->Store().EditSystem([=](system_configure& system) {
            SplitLayoutEntry& layout = *LayoutOfKind(system.SplitList, kind);
            layout.Tour = {pages};
            for (int page = 0; page < pages; ++page) {
                for (int pane = 0; pane < layout.Cols * layout.Rows; ++pane)
                    layout.Tour.TurnSet += QString::asprintf("%02d", page + pane);
            }
        });
    }

    void Open(const SettingsStore::Edit<system_configure>& settings) {
        recorder->Store().EditSystem(settings);
        second.emplace(*desk, *live, false);
        skin.Dress(*second);
        second->show();
    }

    const Pager& Pages() { return second->Grid().Pages(); }
    CViewer* SecondPane(int channel) { return &second->Grid().Pane(channel); }

    std::optional<TMultiLive> second;
};

TEST_F(MultiLiveTest, ItOpensOnAnotherPageThanTheMainWindow) {
    SetPages(SplitKind::Split4, 3);
    Show();
    for (const auto& [mainPage, page] : {std::pair(0, 1), {1, 2}, {2, 1}}) {
        Grid().Show(SplitKind::Split4, mainPage);
        Open([](system_configure& system) { system.InitSplit2 = 1; });
        EXPECT_EQ(Pages().PageNumber(), page);
    }
    Open([](system_configure& system) { system.InitSplit2 = 7; });
    EXPECT_EQ(Pages().Kind(), SplitKind::Split1);
    EXPECT_EQ(Pages().PageNumber(), 0);
}

TEST_F(MultiLiveTest, ANewFontWaitsForTheNextOpeningButNewCornersShowAtOnce) {
    Show();
    Open([](system_configure&) {});
    const ViewerOptions before = desk->Options();
    ViewerOptions changed = before;
    changed.font = QFont("Sans", 21);
    changed.textColour = Qt::yellow;
    changed.corners = TextCorners::FromCode(231);
    desk->SetOptions(changed);

    const auto looks = [](const CViewer* pane) {
        const ViewerOptions& options = pane->Options();
        return std::tuple(options.font, options.textColour, options.corners.Code());
    };
    EXPECT_EQ(looks(Pane(0)), std::tuple(changed.font, changed.textColour, 231));
    EXPECT_EQ(looks(SecondPane(0)), std::tuple(before.font, before.textColour, 231));
    second.reset();
    Open([](system_configure&) {});
    EXPECT_EQ(looks(SecondPane(0)), looks(Pane(0)));
}

TEST_F(MultiLiveTest, ItHasItsOwnFullScreenAndAutoTurn) {
    SetPages(SplitKind::Split36, 2);
    Show();
    Open([](system_configure& system) {
        system.FullScreen2 = system.AutoTurn2 = true;
        system.SwitchInterval = 1;
    });
    EXPECT_EQ(second->Grid().geometry(), second->rect());
    EXPECT_TRUE(WaitFor([&] { return Pages().PageNumber() > 0; }));
    EXPECT_FALSE(live->ShowsFullScreen() || Grid().IsAutoTurning());
    QTest::keyClick(&*second, Qt::Key_Escape);
    EXPECT_EQ(second->Grid().geometry(), Grid().geometry());

    Click(*second, "BitBtnSplit36");
    EXPECT_FALSE(second->Grid().IsAutoTurning());
    const int page = Pages().PageNumber();
    Click(*second, "BitBtnSplit36");
    Click(*second, "BtnAutoTurn");
    EXPECT_FALSE(second->Grid().IsAutoTurning());
    EXPECT_EQ(Pages().PageNumber(), page);
}

TEST_F(MultiLiveTest, TheLayoutForTwoMonitorsShowsThePageAfterTheMainOne) {
    SetPages(SplitKind::MultiLive, 3);
    Show();
    Open([](system_configure& system) { system.AutoTurn2 = true; });
    for (const int page : {1, 2, 0}) {
        Click(*live, "BitBtnSplit2");
        EXPECT_EQ(Pages().Kind(), SplitKind::MultiLive);
        EXPECT_EQ(Pages().PageNumber(), page);
    }
    EXPECT_FALSE(second->Grid().IsAutoTurning());
}

TEST_F(MultiLiveTest, SelectionZoomAndSwapsAreSharedWithTheMainWindow) {
    recorder->Store().EditCamera(1, [](sys_camera_set& camera) { camera.Continuous = true; });
    SetPages(SplitKind::Split4, 1);
    Show();
    Open([](system_configure& system) { system.InitSplit2 = 1; });
    Click(Pane(0));
    Click(SecondPane(1));
    EXPECT_FALSE(Shows("PTZCtrlGroup"));

    Click(*second, "BitBtnUp");  // only logs in
    Click(*second, "BitBtnUp");
    const auto moves = [&] { return recorder->Simulated(1)->Received<optolink::PtzCommand>(); };
    ASSERT_TRUE(WaitFor([&] { return moves().size() == 2; }));
    EXPECT_EQ(moves()[0].operation, PtzOperation::StartUp);
    EXPECT_EQ(moves()[1].operation, PtzOperation::Stop);

    const auto bothShow = [&](int columns) {
        return std::ranges::all_of(std::array{Pane(1), SecondPane(1)}, [&](const CViewer* pane) {
            return pane->State().picture.placement.source.width() == columns;
        });
    };
    ASSERT_TRUE(WaitFor([&] { return bothShow(320); }));
    auto* zoom = Find<QSlider>(*second, "TrackZoom");
    zoom->setSliderDown(true);
    zoom->setValue(50);
    EXPECT_TRUE(WaitFor([&] { return bothShow(160); }));
    zoom->setSliderDown(false);
    Screenshot(*second, "second-live");

    QTest::mousePress(SecondPane(0), Qt::LeftButton);
    QTest::mouseRelease(SecondPane(0), Qt::LeftButton, {}, SecondPane(3)->geometry().center());
    EXPECT_TRUE(WaitFor([&] { return Shown() == std::vector{3, 1, 2, 0}; }));
    EXPECT_TRUE(recorder->folder.Read("ScreenSplitSet.ini").contains("03010200"));
}

TEST_F(MultiLiveTest, ThePreviewSteersAPictureThatIsLargerThanTheScreen) {
    recorder->Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.IP = "sim:size=1280x960";
        camera.OriginalSize = true;
    });
    Show();
    Open([](system_configure&) {});
    ASSERT_TRUE(WaitFor([&] { return Find(*second, "ZoomGroup")->isVisible(); }));
    EXPECT_THAT(Find(*second, "PanelZoom")->toolTip().toStdString(), testing::HasSubstr("Screen Control"));
    QTest::mouseClick(Find(*second, "PanelZoom"), Qt::LeftButton, {}, {149, 99});
    EXPECT_TRUE(WaitFor([&] { return SecondPane(0)->State().picture.placement.source.left() > 300; }));
}

}  // namespace
}  // namespace kelvo::test
