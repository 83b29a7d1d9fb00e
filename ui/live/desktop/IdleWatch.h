#pragma once

#include <QTimer>
#include <functional>

#include "core/platform/Clock.h"

namespace kelvo {

// Notices that nobody has used keyboard or mouse in any of the program's windows for a while.
class IdleWatch : public QObject {
    Q_OBJECT

public:
    // `hasUser` tells whether anybody is logged in, who is to be logged out: without one no dialog is closed.
    explicit IdleWatch(
        const Clock& clock = SystemClock(), std::function<bool()> hasUser = [] { return true; });

    // 0 for never. The idle time starts anew.
    void SetThreshold(std::chrono::minutes threshold);

    // How long a logout that has fallen due waits for an open dialog or box to be answered. Then nobody is
    // taken to be there: each is closed with the answer that changes nothing, and the logout goes on.
    static constexpr std::chrono::seconds kAnswerWithin{60};

signals:
    // Waits for the dialogs as above, and for a long job that holds the logout back. The idle time then
    // starts anew.
    void Elapsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Check();

    const Clock& clock_;
    std::function<bool()> hasUser_;
    std::chrono::minutes threshold_{0};
    SteadyTime lastInput_;
    QTimer timer_;
};

}  // namespace kelvo
