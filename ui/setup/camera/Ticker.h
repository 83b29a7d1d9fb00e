#pragma once

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

namespace kelvo {

inline constexpr auto kBlinkInterval = std::chrono::milliseconds(500);

// Calls a function at intervals while a widget shows. The widget owns it.
class Ticker : public QTimer {
public:
    Ticker(QWidget* widget, std::chrono::milliseconds interval, const std::function<void()>& tick)
        : QTimer(widget) {
        setInterval(interval);
        callOnTimeout(widget, tick);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            start();
        else if (event->type() == QEvent::Hide)
            stop();
        return false;
    }
};

}  // namespace kelvo
