#pragma once

#include <QSystemTrayIcon>
#include <QWidget>

namespace kelvo {

// The program's tray icon, and the way of its main window there and back.
class Tray : public QObject {
    Q_OBJECT

public:
    // `hint` shows when the mouse rests on the icon; by default the product's title.
    explicit Tray(QWidget& window, const QString& hint = {});

    static bool IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    // Without a tray on this desktop, or with `plainly`, the window is minimised like any other.
    void Minimize(bool plainly);
    // Does nothing to a window that shows.
    void Restore();
    // The icon is the window's, also when that changes.
    QIcon Icon() const { return icon_.icon(); }

signals:
    // The icon was clicked.
    void Activated();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget& window_;
    QSystemTrayIcon icon_;
};

}  // namespace kelvo
