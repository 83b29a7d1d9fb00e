#include "ui/viewer/CMultiMonitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr QSize kBaseSize = DisplayPlan::kBaseSize;

int Distance(QPoint point, QRect rect) {
    return std::max({rect.left() - point.x(), point.x() - rect.right(), 0}) +
           std::max({rect.top() - point.y(), point.y() - rect.bottom(), 0});
}

}  // namespace

CMultiMonitor::CMultiMonitor() {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen())
            primaryIndex_ = GetMonitorCount();
        monitors_ << screen->geometry();
    }
}

CMultiMonitor::CMultiMonitor(QList<QRect> monitors, int primaryIndex)
    : monitors_(std::move(monitors)), primaryIndex_(primaryIndex) {}

int CMultiMonitor::MonitorIndexFromPoint(QPoint point) const {
    const auto found =
        std::ranges::find_if(monitors_, [&](QRect monitor) { return monitor.contains(point); });
    return found == monitors_.end() ? -1 : int(found - monitors_.begin());
}

bool CMultiMonitor::HasMonitorBelowBaseSize() const {
    return std::ranges::any_of(monitors_, [](QRect monitor) {
        return monitor.width() < kBaseSize.width() || monitor.height() < kBaseSize.height();
    });
}

DisplayPlan CMultiMonitor::PlanDisplay(bool windowsControl, bool displayOriginalRatio) const {
    const auto anyIsBelow = [&](QSize size) {
        return std::ranges::any_of(monitors_,
                                   [&](QRect monitor) { return monitor.size().boundedTo(size) != size; });
    };
    DisplayPlan plan;
    const bool windowFits = !anyIsBelow(kBaseSize + QSize(1, 1));
    if (HasMonitorBelowBaseSize())
        plan.warnings << UiText(Text::MinimumResolution);
    else if (windowsControl && !windowFits)
        plan.warnings << UiText(Text::ResolutionTooLowForWindow);

    plan.windowsControl = windowsControl && windowFits;
    if (!plan.windowsControl)
        plan.designSize = GetMonitorRect(0).size().expandedTo(kBaseSize);
    plan.skinScale = {double(plan.designSize.width()) / kBaseSize.width(),
                      double(plan.designSize.height()) / kBaseSize.height()};
    plan.keepAspect = displayOriginalRatio && plan.designSize != kBaseSize;
    return plan;
}

void CMultiMonitor::MoveWindowToMonitor(QWidget& window, int index) const {
    if (const QRect target = GetMonitorRect(index); !target.isNull())
        window.move(window.pos() - Nearest(window.frameGeometry().center()).topLeft() + target.topLeft());
}

void CMultiMonitor::MoveWindowToCursorMonitor(QWidget& window) const {
    window.move(window.pos() + Nearest(QCursor::pos()).topLeft());
}

void CMultiMonitor::CenterWindowOnMonitor(QWidget& window) const {
    const QRect monitor = Nearest(window.frameGeometry().center());
    const QSize spare = monitor.size() - window.frameSize();
    if (!monitor.isNull())
        window.move(monitor.topLeft() + QPoint(spare.width() / 2, spare.height() / 2));
}

QRect CMultiMonitor::Nearest(QPoint point) const {
    const auto nearest =
        std::ranges::min_element(monitors_, {}, [&](QRect monitor) { return Distance(point, monitor); });
    return nearest == monitors_.end() ? QRect() : *nearest;
}

}  // namespace kelvo
