#include "apps/teleview/TConnectServerForm.h"

#include <QFormLayout>
#include <QLineEdit>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo::teleview {

TConnectServerForm::TConnectServerForm(QWidget* parent)
    : QDialog(parent),
      serverName_(Named<QLineEdit>("EditServer")),
      ip_(Named<QLineEdit>("EditIP")),
      port_(Named<QLineEdit>("Editport")),
      user_(Named<QLineEdit>("EditName")),
      password_(Named<QLineEdit>("EditPassword")) {
    setObjectName("ConnectServerForm");
    setWindowTitle("Connect");
    setPalette(LightPalette());
    for (QLineEdit* shown : {serverName_, ip_, port_})
        shown->setEnabled(false);
    password_->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->setHorizontalSpacing(16);
    fields->addRow(new TLabel("Server Name"), serverName_);
    fields->addRow(new TLabel("Server IP"), ip_);
    fields->addRow(new TLabel("Port"), port_);
    fields->addRow(new TLabel("ID"), user_);
    fields->addRow(new TLabel("Password"), password_);

    auto* connectButton = Named<TFlatBitBtn>("FlatBitBtnConnect", "Connect");
    auto* closeButton = Named<TFlatBitBtn>("FlatBitBtnClose", "Close");
    SetHint(connectButton, "Connect");
    SetHint(closeButton, Text::Close);
    connectButton->setDefault(true);
    connect(connectButton, &QPushButton::clicked, this, &TConnectServerForm::Connect);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addLayout(fields);
    column->addWidget(new ButtonBay({connectButton, closeButton}), 0, Qt::AlignRight);
    TranslateFormCaptions(this);
}

void TConnectServerForm::Prepare(const ServerConnect& server) {
    server_ = server;
    serverName_->setText(server.Name);
    ip_->setText(server.IP);
    port_->setText(QString::number(server.Port));
    user_->clear();
    password_->clear();
    user_->setFocus();
    show();
    raise();
    activateWindow();
}

void TConnectServerForm::Connect() {
    if (const std::optional<Text> problem = CheckServer(server_))
        return ShowMessage(this, Text::Warning, UiText(*problem));
    accept();
    emit ConnectRequested(server_, user_->text(), password_->text());
}

}  // namespace kelvo::teleview
