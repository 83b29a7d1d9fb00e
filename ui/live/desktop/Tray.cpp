#include "ui/live/desktop/Tray.h"

#include <QEvent>

#include "core/foundation/Product.h"

namespace kelvo {

Tray::Tray(QWidget& window, const QString& hint) : window_(window), icon_(window.windowIcon()) {
    icon_.setToolTip(hint.isEmpty() ? QString(kProductTitle) : hint);
    // Many trays never report a double click.
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit Activated();
    });
    // A program may give itself its icon after making the tray, as it dresses its windows.
    window.installEventFilter(this);
    icon_.setVisible(!icon_.icon().isNull());
}

bool Tray::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowIconChange) {
        icon_.setIcon(window_.windowIcon());
        icon_.setVisible(!icon_.icon().isNull());
    }
    return QObject::eventFilter(watched, event);
}

void Tray::Minimize(bool plainly) {
    if (plainly || !IsAvailable())
        window_.showMinimized();
    else
        window_.hide();
}

void Tray::Restore() {
    if (window_.isVisible() && !window_.isMinimized())
        return;
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

}  // namespace kelvo
