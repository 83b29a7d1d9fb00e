#include "tests/support/Windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace kelvo::test {

void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton);
}

void Click(const QObject& window, const QString& objectName) {
    Click(Find(window, objectName));
}

QStringList TabOrder(const QWidget& window) {
    QStringList names;
    for (QWidget* control = window.nextInFocusChain(); control != &window;
         control = control->nextInFocusChain()) {
        if (control->window() == &window && (control->focusPolicy() & Qt::TabFocus) && control->isVisible() &&
            control->isEnabled() && !control->focusProxy())
            names << control->objectName();
    }
    return names;
}

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer) : answer(answer) {
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || event->spontaneous())
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        captions << box->windowTitle();
        texts << box->text();
        icons << box->icon();
        if (answer == QMessageBox::NoButton)
            return false;
        QAbstractButton* button = box->button(answer) ? box->button(answer) : box->buttons().first();
        QTimer::singleShot(0, button, &QAbstractButton::click);
    }
    return false;
}

void Screenshot(QWidget& window, const QString& name) {
    if (const QString folder = qEnvironmentVariable("KELVO_SCREENSHOTS"); !folder.isEmpty()) {
        // As the screen shows it: a window that was just shown or changed has yet to lay itself out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.grab().save(folder + '/' + name + ".png");
    }
}

}  // namespace kelvo::test
