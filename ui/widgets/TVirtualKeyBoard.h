#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

namespace kelvo {

// An unshifted US keyboard for machines that have none. It types at the caret of the target: the
// edit that had the focus last, or the one that was set since. Give it the window that it serves as
// its parent, so that it works while that window is modal.
class TVirtualKeyBoard : public QDialog {
    Q_OBJECT

public:
    explicit TVirtualKeyBoard(QWidget* parent = nullptr);

    void SetTarget(QLineEdit* target) { target_ = target; }
    // Enter hides the keyboard and clicks this button.
    void SetDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

    // What a keyboard button does: closes it when it shows, else shows it at this place of the screen.
    void Toggle(QPoint topLeft);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAbstractButton* AddKey(const QString& caption, int row, int column, int span);
    void AddCharacterKeys(QStringView characters, int row, int column);
    void Type(const QString& text);
    void DeleteBackwards();
    void SetCapitals(bool capitals);
    void Enter();

    QPointer<QLineEdit> target_;
    QPointer<QAbstractButton> defaultButton_;
    QList<QAbstractButton*> characterKeys_;
};

}  // namespace kelvo
