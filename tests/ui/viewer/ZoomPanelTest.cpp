#include "ui/viewer/ZoomPanel.h"

#include <QTest>

#include "tests/support/Windows.h"

namespace kelvo::test {
namespace {

TEST(ZoomPanelTest, TheFrameKeepsItsCentreStaysInsideAndSurvivesTheSwitch) {
    ZoomPanel panel({130, 90}, ZoomPanel::Switch::Present);
    panel.show();
    Find<QSlider>(panel, "TrackZoom")->setValue(45);
    EXPECT_EQ(panel.Region().rect, QRect(29, 20, 71, 49));

    QTest::mousePress(&panel.Preview(), Qt::LeftButton, {}, {40, 30});
    QTest::mouseMove(&panel.Preview(), {300, 25});
    QTest::mouseRelease(&panel.Preview(), Qt::LeftButton, {}, {300, 25});
    EXPECT_EQ(panel.Region().rect, QRect(59, 15, 71, 49));

    Find<QCheckBox>(panel, "CheckZoom")->click();
    EXPECT_EQ(panel.Region(), (ZoomRegion{false, {130, 90}, {0, 0, 130, 90}}));
    Find<QCheckBox>(panel, "CheckZoom")->click();
    EXPECT_EQ(panel.Region().rect, QRect(59, 15, 71, 49));
}

TEST(ZoomPanelTest, ScreenControlShowsAsMuchAsFitsTheArea) {
    const ZoomRegion region =
        ScreenControlRegionOf({.Rect = {140, 10}}, {150, 100}, {1920, 1080}, {960, 540});
    EXPECT_EQ(region.rect, QRect(75, 10, 75, 50));
}

}  // namespace
}  // namespace kelvo::test
