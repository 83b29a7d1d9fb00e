#include "ui/live/desktop/Tray.h"

#include "core/foundation/Product.h"

namespace kelvo {

Tray::Tray(QWidget& window, const QString& hint) : window_(window), icon_(window.windowIcon()) {
    icon_.setToolTip(hint.isEmpty() ? QString(kProductTitle) : hint);
    // Many trays never report a double click.
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit Activated();
    });
    icon_.show();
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
