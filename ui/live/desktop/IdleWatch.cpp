#include "ui/live/desktop/IdleWatch.h"

#include <QCoreApplication>

#include "ui/widgets/Dialogs.h"

namespace kelvo {

IdleWatch::IdleWatch(const Clock& clock) : clock_(clock) {
    connect(&timer_, &QTimer::timeout, this, &IdleWatch::Check);
    QCoreApplication::instance()->installEventFilter(this);
}

void IdleWatch::SetThreshold(std::chrono::minutes threshold) {
    threshold_ = threshold;
    lastInput_ = clock_.Steady();
    if (threshold > 0min)
        timer_.start(1s);
    else
        timer_.stop();
}

bool IdleWatch::eventFilter(QObject*, QEvent* event) {
    // Qt makes up events of its own when a pane appears under a resting mouse.
    if (event->isInputEvent() && event->spontaneous() && event->type() != QEvent::Enter)
        lastInput_ = clock_.Steady();
    return false;
}

void IdleWatch::Check() {
    if (clock_.Steady() - lastInput_ < threshold_ || !AutoLogoutAllowed())
        return;
    lastInput_ = clock_.Steady();
    emit Elapsed();
}

}  // namespace kelvo
