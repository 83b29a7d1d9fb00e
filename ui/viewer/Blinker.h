#pragma once

#include <QColor>
#include <QTimer>
#include <functional>
#include <optional>

namespace kelvo {

// The frame around a pane with an event: 400 ms on, 400 ms off; yellow for motion, blue for an
// alarm, and the two in turn when there are both.
class Blinker {
public:
    explicit Blinker(std::function<void()> changed);

    void SetEvents(bool motion, bool alarm);
    // Nothing while the frame is off.
    std::optional<QColor> Colour() const;

private:
    void NextPhase();

    std::function<void()> changed_;
    QTimer timer_;
    bool motion_ = false;
    bool alarm_ = false;
    bool lit_ = false;
    bool alarmsTurn_ = false;
};

}  // namespace kelvo
