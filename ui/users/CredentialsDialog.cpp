#include "ui/users/CredentialsDialog.h"

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kWidth = 300;
constexpr int kMargin = 24;
constexpr int kGap = 8;

}  // namespace

CredentialsDialog::CredentialsDialog(const Entry& first, const Entry& second, const QString& introduction,
                                     QWidget* parent)
    : QDialog(parent),
      background_(Named<TImage>("Image_UserCheck", this)),
      first_(Named<QuickClearEdit>(first.objectName)),
      second_(Named<QuickClearEdit>(second.objectName)),
      keyboard_(new TVirtualKeyBoard(this)) {
    setModal(true);
    setPalette(LightPalette());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addStrut(kWidth);
    QFormLayout* form = AddForm(column);
    if (!introduction.isEmpty()) {
        auto* label = new TLabel(introduction);
        label->setWordWrap(true);
        form->addRow(label);
    }
    AddRow(form, "Label1", first.label, first_);
    AddRow(form, "Label2", second.label, second_);
    first_->setEchoMode(first.echo);
    second_->setEchoMode(second.echo);
    column->addSpacing(kGap);
    column->addWidget(BuildButtons(), 0, Qt::AlignRight);
}

QWidget* CredentialsDialog::BuildButtons() {
    TFlatBitBtn* keyboard = MakeButton("BitBtnVKB", "Keyboard", Text::Keyboard);
    TFlatBitBtn* ok = MakeButton("BitBtnOk", "OK", Text::Ok);
    TFlatBitBtn* cancel = MakeButton("BitBtnCancel", "Cancel", Text::Cancel);
    auto* bay = new ButtonBay({keyboard, ok, cancel}, this);
    ok->setDefault(true);
    keyboard_->SetDefaultButton(ok);
    connect(keyboard, &QPushButton::clicked, this, &CredentialsDialog::ToggleKeyboard);
    connect(ok, &QPushButton::clicked, this, &CredentialsDialog::TryToAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bay;
}

void CredentialsDialog::showEvent(QShowEvent* event) {
    first_->setFocus();
    QDialog::showEvent(event);
}

void CredentialsDialog::done(int result) {
    keyboard_->close();
    first_->setText({});  // unlike clear(), this cannot be undone by the next person
    second_->setText({});
    QDialog::done(result);
}

void CredentialsDialog::ToggleKeyboard() {
    first_->setFocus();
    keyboard_->SetTarget(first_);
    const QPoint frameAndTitle = geometry().topLeft() - frameGeometry().topLeft();
    keyboard_->Toggle(frameGeometry().bottomLeft() + frameAndTitle + QPoint(0, 1));
}

void CredentialsDialog::TryToAccept() {
    if (const std::optional<QString> warning = Submit(first_->text(), second_->text()))
        ShowMessage(this, Text::Warning, *warning);
    else
        accept();
}

}  // namespace kelvo
