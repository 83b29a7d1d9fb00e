#include "ui/setup/system/NetworkGroup.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QNetworkInterface>

#include "core/site/SettingsChecks.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

QString FirstLocalAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

}  // namespace

NetworkGroup::NetworkGroup(SystemDraft& draft, const Features& features)
    : QGroupBox("Network"), draft_(draft), address_(Named<TStaticText>("LocalAddress", FirstLocalAddress())) {
    using System = system_configure;
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    if (features.siteSetup) {
        AddSiteText("Edit1", "Site Name", &System::SiteName, System::kMaxSiteNameLength);
        AddSiteText("Edit2", "Site Location", &System::SiteLocation, System::kMaxSiteLocationLength);
    }
    const int addressRow = grid->rowCount();
    grid->addWidget(new TLabel("Local IP"), addressRow, 0);
    grid->addWidget(address_, addressRow, 1, 1, 2, Qt::AlignRight);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const bool editable = features.serverSetup;
    const QCheckBox* streaming = AddServer({"CheckTeleView", "Enable Tele View Server", &System::WebServer,
                                            "EditTeleViewPort", &System::ServerPort},
                                           editable);
    const QCheckBox* web = AddServer(
        {"CheckWebServer", "Enable Web Server", &System::HTTPServer, "EditWebPort", &System::HTTPServerPort},
        editable);
    AddServer({"Check3gpp", "Enable 3GPP Server", &System::RTSPServer, "Edit3gppPort", &System::RTSPPort},
              false);

    connect(streaming, &QCheckBox::clicked, this,
            [&draft](bool on) { draft.Edit([on](System& values) { values.HTTPServer &= on; }); });
    connect(web, &QCheckBox::clicked, this,
            [&draft](bool on) { draft.Edit([on](System& values) { values.WebServer |= on; }); });
}

// The settings file keeps no more than `longest` characters.
void NetworkGroup::AddSiteText(const char* name, const char* caption, QString system_configure::*field,
                               int longest) {
    auto* edit = Named<QLineEdit>(name);
    edit->setMaxLength(longest);
    edit->setAccessibleName(Translate(caption));
    // A row of its own, so that the text takes all the room that its caption leaves.
    auto* row = new QHBoxLayout;
    row->addWidget(new TLabel(caption));
    row->addWidget(edit, 1);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addLayout(row, grid->rowCount(), 0, 1, 3);
    draft_.Follow(edit, [=](const system_configure& values) {
        if (edit->text() != values.*field)
            edit->setText(values.*field);
    });
    connect(edit, &QLineEdit::textEdited, this, [=, this](const QString& text) { draft_.Set(field, text); });
}

QCheckBox* NetworkGroup::AddServer(const Server& server, bool editable) {
    QCheckBox* box = draft_.CheckBox(server.switchName, server.caption, server.enabled);
    auto* label = new TLabel("Port");
    auto* edit = Named<QLineEdit>(server.portName);
    edit->setMaxLength(6);
    edit->setFixedWidth(64);
    edit->setAccessibleName(Translate("Port"));

    auto* grid = static_cast<QGridLayout*>(layout());
    const int row = grid->rowCount();
    int column = 0;
    for (QWidget* control : QWidgetList{box, label, edit}) {
        grid->addWidget(control, row, column++);
        control->setEnabled(editable);
    }
    if (editable)
        draft_.EnableWith(server.enabled, {label, edit});

    const auto port = server.port;
    draft_.Follow(edit,
                  [=](const system_configure& values) { edit->setText(QString::number(values.*port)); });
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
        if (text.toInt() > kHighestPortNumber)
            edit->setText(QString::number(kHighestPortNumber));
    });
    connect(edit, &QLineEdit::editingFinished, this, [=, this] { TakePort(edit, port); });
    return box;
}

// Only a finished entry is judged: "8080" is typed by way of "80".
void NetworkGroup::TakePort(QLineEdit* edit, int system_configure::*port) {
    system_configure edited = draft_.Values();
    edited.*port = edit->text().toInt();
    const Status sound = CheckSystem(draft_.Values(), edited);
    draft_.Set(port, sound ? edited.*port : draft_.Stored().*port);
    if (!sound)
        ShowMessage(this, Text::Warning, sound.Message());
}

}  // namespace kelvo
