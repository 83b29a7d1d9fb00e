#include "ui/live/desktop/KeyLock.h"

#include <QGuiApplication>

namespace kelvo {

KeyLock::KeyLock() {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyLock::Grab);
}

void KeyLock::SetLocked(bool locked) {
    locked_ = locked;
    Grab(QGuiApplication::focusWindow());
}

void KeyLock::Grab(QWindow* focused) {
    if (holder_)
        holder_->setKeyboardGrabEnabled(false);
    holder_ = locked_ && focused && focused->setKeyboardGrabEnabled(true) ? focused : nullptr;
}

}  // namespace kelvo
