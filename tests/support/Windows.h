#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "tests/support/Wait.h"

namespace kelvo::test {

// The control of that name. A missing one fails the test.
template <class Control = QWidget>
Control* Find(const QObject& window, const QString& objectName) {
    auto* control = window.findChild<Control*>(objectName);
    if (!control)
        throw std::runtime_error("There is no control " + objectName.toStdString());
    return control;
}

// A left click in the middle of a control, as the mouse delivers it.
void Click(QWidget* control);
void Click(const QObject& window, const QString& objectName);

// Replaces the text of an edit, as a user would, and ends with the key `end`.
inline void Type(QWidget* edit, const QString& text, Qt::Key end = Qt::Key_Return) {
    edit->window()->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, end);
}

// The names of the controls that Tab visits in the window, in its order: those shown and enabled.
QStringList TabOrder(const QWidget& window);

// While it lives, notes each message box that opens and presses `answer`, or the box's only button.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes);

    static constexpr QMessageBox::StandardButton kNobody = QMessageBox::NoButton;  // leaves them open

    QMessageBox::StandardButton answer;
    QStringList captions;
    QStringList texts;
    QList<QMessageBox::Icon> icons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Saves a picture of the window as <name>.png in the folder $KELVO_SCREENSHOTS, when that is set.
void Screenshot(QWidget& window, const QString& name);

}  // namespace kelvo::test
