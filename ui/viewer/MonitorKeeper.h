#pragma once

#include <QRect>
#include <QTimer>

class QWidget;

namespace kelvo {

// Keeps a framed window on the monitor that it was shown on: once a move beyond the edge has come to
// rest, it brings the window back. It belongs to the window.
class MonitorKeeper : public QObject {
    Q_OBJECT

public:
    explicit MonitorKeeper(QWidget* window);

signals:
    void Settled(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringBack();

    QWidget& window_;
    QRect monitor_;
    QTimer settleTimer_;
};

}  // namespace kelvo
