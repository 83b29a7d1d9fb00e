#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <functional>

class QAbstractButton;
class QTabWidget;

namespace kelvo {

// The picture with the colour of its bottom-left pixel made transparent.
QPixmap WithoutKeyColour(QImage picture);

// Makes Ctrl+Tab and Ctrl+Shift+Tab step over the tabs that are hidden, as they already do over
// the disabled ones.
void SkipHiddenTabsByKeys(QTabWidget* tabs);

// Makes an Escape that no control of the window takes run `action`, the window's Cancel or Close, once the
// key has been delivered.
void OnEscape(QWidget* window, std::function<void()> action);
// The same as a click on `button`.
void PressOnEscape(QWidget* window, QAbstractButton* button);

// The skin tells these kinds of control apart by their types.

// A transparent container.
class TPanel : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;
};

// Shows its text as it is, never as markup: texts come from cameras and peers too.
class PlainLabel : public QLabel {
    Q_OBJECT

public:
    explicit PlainLabel(const QString& text = {}, QWidget* parent = nullptr);
};

// A caption, which the skin may place and colour.
class TLabel : public PlainLabel {
    Q_OBJECT

public:
    using PlainLabel::PlainLabel;
};

// A value or read-out, which the skin leaves alone.
class TStaticText : public PlainLabel {
    Q_OBJECT

public:
    using PlainLabel::PlainLabel;
};

// A picture, stretched over the control.
class TImage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }
    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

// The area of a window that holds the video.
class TShape : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// A drop-down list of the numbers from `first` to `last`.
QComboBox* NumberList(const QString& objectName, int first, int last);

// Makes a control with the name that skins and tests find it by.
template <class Control, class... Arguments>
Control* Named(const char* objectName, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)...);
    control->setObjectName(objectName);
    return control;
}

}  // namespace kelvo
