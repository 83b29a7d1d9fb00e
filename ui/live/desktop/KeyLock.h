#pragma once

#include <QPointer>
#include <QWindow>

namespace kelvo {

// Keeps the desktop's shortcuts, such as Alt+Tab, from working: whichever of the program's windows has
// the focus grabs the keyboard.
class KeyLock : public QObject {
    Q_OBJECT

public:
    KeyLock();

    void SetLocked(bool locked);

private:
    void Grab(QWindow* focused);

    bool locked_ = false;
    QPointer<QWindow> holder_;
};

}  // namespace kelvo
