#include "ui/viewer/Blinker.h"

namespace kelvo {

Blinker::Blinker(std::function<void()> changed) : changed_(std::move(changed)) {
    constexpr std::chrono::milliseconds kPhase(400);
    timer_.setInterval(kPhase);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.callOnTimeout([this] { NextPhase(); });
}

void Blinker::SetEvents(bool motion, bool alarm) {
    motion_ = motion;
    alarm_ = alarm;
    if (!motion && !alarm) {
        timer_.stop();
        lit_ = alarmsTurn_ = false;
    } else if (!timer_.isActive()) {
        timer_.start();
        NextPhase();
    }
    changed_();
}

std::optional<QColor> Blinker::Colour() const {
    if (!lit_ || !(alarmsTurn_ ? alarm_ : motion_))
        return std::nullopt;
    return alarmsTurn_ ? Qt::blue : Qt::yellow;
}

void Blinker::NextPhase() {
    lit_ = !lit_;
    if (lit_)
        alarmsTurn_ = alarm_ && !(motion_ && alarmsTurn_);
    changed_();
}

}  // namespace kelvo
