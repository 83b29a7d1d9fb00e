#include "ui/viewer/CMultiMonitor.h"

namespace kelvo::test {
namespace {

TEST(CMultiMonitorTest, PlansForAnyScreenAndOnlyWarns) {
    const struct {
        QList<QRect> monitors;
        bool windowWanted;
        QSize designSize;
        bool window, keepAspect;
        const char* warning;
    } cases[] = {
        {{{0, 0, 1280, 1024}}, false, {1280, 1024}, false, true, ""},
        {{{0, 0, 1280, 1024}}, true, {1024, 768}, true, false, ""},
        {{{0, 0, 1366, 768}}, true, {1366, 768}, false, true, "The resolution is not support"},
        {{{0, 0, 800, 600}}, false, {1024, 768}, false, false, "The minimum resolution"},
        {{}, false, {1024, 768}, false, false, ""},
    };
    for (const auto& [monitors, windowWanted, designSize, window, keepAspect, warning] : cases) {
        const DisplayPlan plan = CMultiMonitor(monitors).PlanDisplay(windowWanted, true);
        EXPECT_THAT(plan, testing::FieldsAre(designSize,
                                             QSizeF(designSize.width() / 1024.0, designSize.height() / 768.0),
                                             window, keepAspect, testing::SizeIs(*warning ? 1 : 0)));
        EXPECT_THAT(plan.warnings.join("").toStdString(), testing::StartsWith(warning));
    }
}

TEST(CMultiMonitorTest, MovesWindowsBetweenMonitors) {
    const CMultiMonitor monitors({{0, 0, 1024, 768}, {1024, 100, 1600, 1200}});
    EXPECT_EQ(monitors.MonitorIndexFromPoint({1024, 100}), 1);
    EXPECT_EQ(monitors.MonitorIndexFromPoint({1024, 99}), -1);

    QWidget window;
    window.setGeometry(30, 40, 200, 100);
    monitors.MoveWindowToMonitor(window, 1);
    EXPECT_EQ(window.pos(), QPoint(1054, 140));
    monitors.MoveWindowToMonitor(window, 2);
    monitors.CenterWindowOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(1724, 650));
}

}  // namespace
}  // namespace kelvo::test
