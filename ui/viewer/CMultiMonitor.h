#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QStringList>

class QWidget;

namespace kelvo {

// How the windows are laid out on the monitors that are there.
struct DisplayPlan {
    static constexpr QSize kBaseSize{1024, 768};  // what the skin is drawn for

    QSize designSize = kBaseSize;
    QSizeF skinScale{1, 1};
    bool windowsControl = false;  // a window of the design size instead of the whole screen
    bool keepAspect = false;
    QStringList warnings;  // for the user; none of them keeps a program from running
};

// The monitors at one moment, in virtual-desktop coordinates. There may be none.
class CMultiMonitor {
public:
    // Those of the desktop.
    CMultiMonitor();
    explicit CMultiMonitor(QList<QRect> monitors, int primaryIndex = 0);

    int GetMonitorCount() const { return int(monitors_.size()); }
    int GetPrimaryIndex() const { return primaryIndex_; }
    // Null when there is no such monitor.
    QRect GetMonitorRect(int index) const { return monitors_.value(index); }
    // -1 when the point is on none.
    int MonitorIndexFromPoint(QPoint point) const;

    // A monitor below the size that the skin is drawn for: the recorder does not run there.
    bool HasMonitorBelowBaseSize() const;
    // The arguments are the settings WindowsControl and DisplayOriginalRatio.
    DisplayPlan PlanDisplay(bool windowsControl, bool displayOriginalRatio) const;

    // Keeps the window's offset from its monitor's corner. Nothing happens without such a monitor.
    void MoveWindowToMonitor(QWidget& window, int index) const;
    // Takes the window's position as an offset on the monitor that has the mouse cursor.
    void MoveWindowToCursorMonitor(QWidget& window) const;
    void CenterWindowOnMonitor(QWidget& window) const;

private:
    QRect Nearest(QPoint point) const;

    QList<QRect> monitors_;
    int primaryIndex_ = 0;
};

}  // namespace kelvo
