#pragma once

#include <QRect>
#include <QTimer>
#include <functional>

class QWidget;

namespace kelvo {

// Keeps a framed window on the monitor that it was shown on: once a move beyond the edge has come to
// rest, it brings the window back. It belongs to the window.
class MonitorKeeper : public QObject {
    Q_OBJECT

public:
    // Where the window goes once a move has come to rest, from where it is, its frame's size and the
    // monitor that it was shown on.
    using Placement = std::function<QPoint(QPoint position, QSize frame, QRect monitor)>;

    explicit MonitorKeeper(QWidget* window);

    // In place of the default, which keeps the whole frame on the monitor.
    void SetPlacement(Placement placement) { placement_ = std::move(placement); }

signals:
    void Settled(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringBack();

    QWidget& window_;
    QRect monitor_;
    Placement placement_;
    QTimer settleTimer_;
};

}  // namespace kelvo
