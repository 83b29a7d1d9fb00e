#include "ui/users/CredentialsDialog.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kWidth = 340;
constexpr int kMargin = 24;
constexpr int kEditsHeight = 80;
constexpr int kIntroductionHeight = 64;
constexpr int kButtonBandHeight = 60;
constexpr int kButtonPitch = 100;

}  // namespace

CredentialsDialog::CredentialsDialog(const Entry& first, const Entry& second, const QString& introduction,
                                     QWidget* parent)
    : QDialog(parent, Qt::WindowStaysOnTopHint),
      first_(Named<QuickClearEdit>(first.objectName)),
      second_(Named<QuickClearEdit>(second.objectName)),
      keyboard_(new TVirtualKeyBoard(this)) {
    const int formHeight = kEditsHeight + (introduction.isEmpty() ? 0 : kIntroductionHeight);
    setModal(true);
    setPalette(LightPalette());
    setFixedSize(kWidth, kMargin + formHeight + kButtonBandHeight);
    Named<TImage>("Image_UserCheck", this)->setGeometry(rect());

    QFormLayout* form = AddForm(this, {kMargin, kMargin, kWidth - 2 * kMargin, formHeight});
    if (!introduction.isEmpty()) {
        auto* label = new TLabel(introduction);
        label->setWordWrap(true);
        form->addRow(label);
    }
    AddRow(form, "Label1", first.label, first_);
    AddRow(form, "Label2", second.label, second_);
    first_->setEchoMode(first.echo);
    second_->setEchoMode(second.echo);
    BuildButtons(kMargin + formHeight + 4);
}

void CredentialsDialog::BuildButtons(int top) {
    int left = kMargin;
    const auto add = [&](const char* name, const char* groupName, Text caption) {
        TFlatBitBtn* button = AddButton(this, name, EnglishText(caption), caption, {left, top});
        button->parent()->setObjectName(groupName);
        left += kButtonPitch;
        return button;
    };
    TFlatBitBtn* ok = add("BitBtnOk", "GroupBoxOk", Text::Ok);
    ok->setDefault(true);
    keyboard_->SetDefaultButton(ok);
    connect(ok, &QPushButton::clicked, this, &CredentialsDialog::TryToAccept);
    connect(add("BitBtnVKB", "GroupBoxVKB", Text::Keyboard), &QPushButton::clicked, this,
            &CredentialsDialog::ToggleKeyboard);
    connect(add("BitBtnCancel", "GroupBoxCancel", Text::Cancel), &QPushButton::clicked, this,
            &QDialog::reject);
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
    keyboard_->Toggle(frameGeometry().bottomLeft() + QPoint(0, 1));
}

void CredentialsDialog::TryToAccept() {
    if (const std::optional<QString> warning = Submit(first_->text(), second_->text()))
        ShowMessage(this, Text::Warning, *warning);
    else
        accept();
}

}  // namespace kelvo
