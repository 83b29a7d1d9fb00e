#include "ui/setup/mail/TEmailPropertyForm.h"

#include <QBoxLayout>

#include "core/mail/MailTest.h"
#include "ui/setup/mail/MailServerPanel.h"
#include "ui/setup/mail/RecipientPanel.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TEmailPropertyForm::TEmailPropertyForm(QWidget* parent)
    : QDialog(parent, Qt::WindowStaysOnTopHint),
      background_(Named<TImage>("Image_Email", this)),
      server_(new MailServerPanel),
      recipients_(new RecipientPanel) {
    setObjectName("EmailPropertyForm");
    setWindowTitle("Email Property");

    auto* group = Named<QGroupBox>("Property", "Property");
    auto* panels = new QVBoxLayout(group);
    panels->setSpacing(20);
    panels->addWidget(server_);
    panels->addWidget(recipients_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(group, 1);
    column->addLayout(BuildButtons());
    resize(700, 560);
    TranslateFormCaptions(this);
}

QLayout* TEmailPropertyForm::BuildButtons() {
    const auto add = [this](const char* name, Text caption, auto slot) {
        auto* button = Named<TFlatBitBtn>(name, EnglishText(caption));
        SetHint(button, caption);
        connect(button, &QPushButton::clicked, this, slot);
        buttons_.append(button);
        return button;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(new ButtonBay({add("BitBtnTest", Text::Test, &TEmailPropertyForm::StartTest)}));
    row->addStretch();
    TFlatBitBtn* ok = add("EmailBtnOk", Text::Ok, &QDialog::accept);
    row->addWidget(new ButtonBay({ok, add("EmailBtnCancel", Text::Cancel, &QDialog::reject)}));
    ok->setDefault(true);
    return row;
}

void TEmailPropertyForm::SetSettings(const system_configure& settings) {
    server_->SetServer(MailServer::Of(settings));
    recipients_->SetRecipients(settings.ContactList);
}

void TEmailPropertyForm::StoreInto(system_configure& settings) const {
    const MailServer server = server_->Server();
    settings.SMTPServerHost = server.host;
    settings.Port = server.port;
    settings.SMTPVerify = server.verify;
    settings.SMTPAccount = server.account;
    settings.SMTPPassword = server.password;
    settings.SMTPSSL = server.ssl;
    settings.ContactList = recipients_->Recipients();
}

void TEmailPropertyForm::resizeEvent(QResizeEvent*) {
    background_->setGeometry(rect());
}

void TEmailPropertyForm::hideEvent(QHideEvent* event) {
    test_.Cancel();
    SetTesting(false);
    QDialog::hideEvent(event);
}

void TEmailPropertyForm::StartTest() {
    SetTesting(true);
    test_.Supersede([this, server = server_->Server(), fields = recipients_->Fields()](const auto& task) {
        task.post([this, result = RunMailTest(server, fields.From, fields.To, task.stop)] {
            ShowTestResult(result);
        });
    });
}

void TEmailPropertyForm::ShowTestResult(const MailTestResult& result) {
    SetTesting(false);
    server_->SetServer(result.server);
    if (!result.warning.isEmpty())
        ShowMessage(this, Text::Warning, result.warning);
    if (result.sent)
        ShowMessage(this, Text::Congratulations, UiText(Text::MailTestSucceeded));
}

void TEmailPropertyForm::SetTesting(bool testing) {
    server_->setEnabled(!testing);
    for (QWidget* button : buttons_)
        button->setEnabled(!testing);
}

}  // namespace kelvo
