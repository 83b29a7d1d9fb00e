#include "ui/widgets/TVirtualKeyBoard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

// Keys lie on a grid of quarter keys.
constexpr int kColumns = 60;
constexpr int kRows = 5;
constexpr int kKeySpan = 4;
constexpr int kColumnWidth = 9;
constexpr int kRowHeight = 34;
constexpr int kGap = 3;
constexpr int kMargin = 8;

}  // namespace

TVirtualKeyBoard::TVirtualKeyBoard(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName("VirtualKeyBoard");
    setWindowTitle("VirtualKeyBoard");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(LightPalette());
    setFixedSize(kColumns * kColumnWidth + 2 * kMargin - kGap, kRows * kRowHeight + 2 * kMargin - kGap);

    AddCharacterKeys(u"`1234567890-=", 0, 0);
    connect(AddKey("<=", 0, 52, 8), &QAbstractButton::clicked, this, &TVirtualKeyBoard::DeleteBackwards);

    AddKey("TAB", 1, 0, 6)->setEnabled(false);
    AddCharacterKeys(u"qwertyuiop[]\\", 1, 6);

    QAbstractButton* caps = AddKey("Caps", 2, 0, 7);
    caps->setCheckable(true);
    connect(caps, &QAbstractButton::toggled, this, &TVirtualKeyBoard::SetCapitals);
    AddCharacterKeys(u"asdfghjkl;'", 2, 7);
    connect(AddKey("Enter", 2, 51, 9), &QAbstractButton::clicked, this, &TVirtualKeyBoard::Enter);

    AddKey("Shift", 3, 0, 9)->setCheckable(true);
    AddCharacterKeys(u"zxcvbnm,./", 3, 9);

    QAbstractButton* space = AddKey("Space Bar", 4, 15, 28);
    connect(space, &QAbstractButton::clicked, this, [this] { Type(" "); });

    TranslateControl(this);
    TranslateControl(space);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focus) {
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            target_ = edit;
        else if (qobject_cast<QAbstractSpinBox*>(focus))
            target_ = focus->findChild<QLineEdit*>();
    });
}

void TVirtualKeyBoard::Toggle(QPoint topLeft) {
    if (isVisible()) {
        close();
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && !target_)
        target_ = edit;
    const QScreen* under = QGuiApplication::screenAt(topLeft);
    const QRect room = (under ? under : screen())->geometry();
    // Not move(), which places the title bar and so pushes the last row off the screen.
    setGeometry(std::min(topLeft.x(), room.right() + 1 - width()),
                std::min(topLeft.y(), room.bottom() + 1 - height()), width(), height());
    show();
}

void TVirtualKeyBoard::closeEvent(QCloseEvent* event) {
    target_ = nullptr;
    QDialog::closeEvent(event);
}

QAbstractButton* TVirtualKeyBoard::AddKey(const QString& caption, int row, int column, int span) {
    auto* key = new QPushButton(caption, this);
    key->setObjectName("Key " + caption);
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setGeometry(kMargin + column * kColumnWidth, kMargin + row * kRowHeight, span * kColumnWidth - kGap,
                     kRowHeight - kGap);
    return key;
}

void TVirtualKeyBoard::AddCharacterKeys(QStringView characters, int row, int column) {
    for (const QChar character : characters) {
        QAbstractButton* key = AddKey(character, row, column, kKeySpan);
        connect(key, &QAbstractButton::clicked, this, [this, key] { Type(key->text()); });
        characterKeys_ << key;
        column += kKeySpan;
    }
}

void TVirtualKeyBoard::Type(const QString& text) {
    if (target_ && target_->isEnabled() && !target_->isReadOnly())
        target_->insert(text);
}

void TVirtualKeyBoard::DeleteBackwards() {
    if (target_ && target_->isEnabled() && !target_->isReadOnly())
        target_->backspace();
}

void TVirtualKeyBoard::SetCapitals(bool capitals) {
    for (QAbstractButton* key : characterKeys_)
        key->setText(capitals ? key->text().toUpper() : key->text().toLower());
}

void TVirtualKeyBoard::Enter() {
    hide();
    if (defaultButton_)
        defaultButton_->click();
}

}  // namespace kelvo
