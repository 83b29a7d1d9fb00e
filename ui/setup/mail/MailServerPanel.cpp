#include "ui/setup/mail/MailServerPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "ui/widgets/Controls.h"

namespace kelvo {

MailServerPanel::MailServerPanel(QWidget* parent)
    : QWidget(parent),
      host_(Named<QLineEdit>("LabeledEditServerHost")),
      port_(Named<QLineEdit>("LabeledEditPort", "25")),
      verify_(Named<QCheckBox>("CheckVerify", "SMTP server needs to verify")),
      ssl_(Named<QCheckBox>("CheckSSL", "SMTP server needs SSL")),
      account_(Named<QLineEdit>("EditSMTPAccount")),
      password_(Named<QLineEdit>("EditSMTPPassword")) {
    for (QLineEdit* edit : {host_, account_, password_})
        edit->setMaxLength(system_configure::kMaxMailFieldLength);
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), this));
    port_->setMaximumWidth(72);
    password_->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->addWidget(new TLabel("SMTP Server Host"), 0, 0);
    grid->addWidget(new TLabel("Port"), 0, 1);
    grid->addWidget(host_, 1, 0);
    grid->addWidget(port_, 1, 1);
    grid->addWidget(ssl_, 2, 0, 1, 2);
    grid->addWidget(verify_, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(2, 8);
    grid->addWidget(BuildLogin(), 0, 3, 4, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(3, 4);
    // As they stand: SSL above verify.
    setTabOrder(port_, ssl_);
    setTabOrder(ssl_, verify_);
}

QWidget* MailServerPanel::BuildLogin() {
    auto* group = Named<QGroupBox>("GroupVerify", "Verify");
    auto* form = new QFormLayout(group);
    form->addRow(new TLabel("Account"), account_);
    form->addRow(new TLabel("Password"), password_);
    group->setEnabled(false);
    connect(verify_, &QCheckBox::toggled, group, &QWidget::setEnabled);
    return group;
}

void MailServerPanel::SetServer(const MailServer& server) {
    host_->setText(server.host);
    port_->setText(QString::number(server.port));
    verify_->setChecked(server.verify);
    account_->setText(server.account);
    password_->setText(server.password);
    ssl_->setChecked(server.ssl);
}

MailServer MailServerPanel::Server() const {
    return {host_->text(),    port_->text().toInt(), verify_->isChecked(),
            account_->text(), password_->text(),     ssl_->isChecked()};
}

}  // namespace kelvo
