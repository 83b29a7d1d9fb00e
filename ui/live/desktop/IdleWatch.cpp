#include "ui/live/desktop/IdleWatch.h"

#include <QCoreApplication>

#include "ui/widgets/AutoLogoutHold.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {

IdleWatch::IdleWatch(const Clock& clock, std::function<bool()> hasUser)
    : clock_(clock), hasUser_(std::move(hasUser)) {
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
    const auto idle = clock_.Steady() - lastInput_;
    if (idle < threshold_ || AutoLogoutHold::IsAnyHeld())
        return;
    if (!AutoLogoutAllowed()) {
        // One a second, the one in front first, so that what opened it has gone on before the next: it
        // may open another, or close the one beneath.
        if (idle >= threshold_ + kAnswerWithin && hasUser_())
            AnswerStandingDialog();
        return;
    }
    lastInput_ = clock_.Steady();
    emit Elapsed();
}

}  // namespace kelvo
