#include "ui/setup/mail/TEmailPropertyForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

#include "core/mail/MailTest.h"
#include "ui/setup/mail/MailServerPanel.h"
#include "ui/setup/mail/RecipientPanel.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

// The notices that this window keeps without showing them: they are set elsewhere, and OK hands them
// back as they came.
class NotifyOptions : public QWidget {
public:
    explicit NotifyOptions(QWidget* parent)
        : QWidget(parent),
          ipChanged_(Named<QCheckBox>("CheckIPChangedNotify", "IP Changed Notify")),
          event_(Named<QCheckBox>("CheckEventNotify", "Event Notify")),
          userId_(Named<QLineEdit>("LabeledEditUSERID")) {
        auto* group = Named<QGroupBox>("GroupOption", "Option");
        auto* column = new QVBoxLayout(group);
        column->addWidget(ipChanged_);
        column->addWidget(event_);
        event_->setChecked(true);
        userId_->setMaxLength(system_configure::kMaxMailFieldLength);
        auto* form = new QFormLayout(this);
        form->addRow(group);
        form->addRow(new TLabel("User ID"), userId_);
        hide();
    }

    void Set(const system_configure& settings) {
        ipChanged_->setChecked(settings.RebootNotify);
        event_->setChecked(settings.EventNotify);
        userId_->setText(settings.UserID);
    }
    void StoreInto(system_configure& settings) const {
        settings.RebootNotify = ipChanged_->isChecked();
        settings.EventNotify = event_->isChecked();
        settings.UserID = userId_->text();
    }

private:
    QCheckBox* const ipChanged_;
    QCheckBox* const event_;
    QLineEdit* const userId_;
};

TEmailPropertyForm::TEmailPropertyForm(QWidget* parent)
    : QDialog(parent),
      background_(Named<TImage>("Image_Email", this)),
      server_(new MailServerPanel),
      recipients_(new RecipientPanel),
      options_(new NotifyOptions(this)) {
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
    options_->Set(settings);
    server_->SetServer(MailServer::Of(settings));
    recipients_->SetRecipients(settings.ContactList);
}

void TEmailPropertyForm::StoreInto(system_configure& settings) const {
    options_->StoreInto(settings);
    const MailServer server = server_->Server();
    settings.SMTPServerHost = server.host;
    settings.Port = server.port;
    settings.SMTPVerify = server.verify;
    settings.SMTPAccount = server.account;
    settings.SMTPPassword = server.password;
    settings.SMTPSSL = server.ssl;
    settings.ContactList = recipients_->Recipients();
}

std::vector<int> TEmailPropertyForm::ContactOrigins() const {
    return recipients_->Origins();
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
