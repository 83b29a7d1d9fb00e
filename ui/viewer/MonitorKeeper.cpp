#include "ui/viewer/MonitorKeeper.h"

#include <QEvent>
#include <QWidget>

#include "ui/viewer/CMultiMonitor.h"

namespace kelvo {
namespace {

constexpr std::chrono::milliseconds kSettleTime(500);

}  // namespace

MonitorKeeper::MonitorKeeper(QWidget* window) : QObject(window), window_(*window) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleTime);
    connect(&settleTimer_, &QTimer::timeout, this, &MonitorKeeper::BringBack);
    window->installEventFilter(this);
}

bool MonitorKeeper::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        const CMultiMonitor monitors;
        monitor_ = monitors.GetMonitorRect(monitors.MonitorIndexFromPoint(window_.pos()));
    } else if (event->type() == QEvent::Move) {
        settleTimer_.start();
    }
    return false;
}

void MonitorKeeper::BringBack() {
    if (placement_ && !monitor_.isNull() && !window_.isMinimized()) {
        if (const QPoint place = placement_(window_.pos(), window_.frameSize(), monitor_);
            place != window_.pos())
            window_.move(place);
    } else if (const QSize spare = monitor_.size() - window_.frameSize();
               !placement_ && spare.isValid() && !window_.isMinimized() &&
               !monitor_.contains(window_.frameGeometry())) {
        window_.move(std::clamp(window_.x(), monitor_.x(), monitor_.x() + spare.width()),
                     std::clamp(window_.y(), monitor_.y(), monitor_.y() + spare.height()));
    }
    if (!window_.isMinimized())
        emit Settled(window_.pos());
}

}  // namespace kelvo
