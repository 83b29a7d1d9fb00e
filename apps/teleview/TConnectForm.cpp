#include "apps/teleview/TConnectForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>

#include "ui/users/UserControls.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo::teleview {
namespace {

constexpr QMargins kMargins{140, 64, 140, 160};

}  // namespace

TConnectForm::TConnectForm(const ServerList& file, QWidget* parent)
    : SetupPage("ConnectForm", "Image_ConnectBG", parent),
      file_(file),
      servers_(file.Load()),
      name_(Named<QLineEdit>("EditServerName", "Server Name")),
      ip_(Named<QLineEdit>("EditServerIP", "127.0.0.1")),
      port_(Named<QLineEdit>("EditServerPort", "2222")),
      grid_(Named<TextGrid>("ConnectNameGrid", QStringList{"Server Name", "IP", "Port"})) {
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionsMovable(true);
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* add = Named<TFlatBitBtn>("FlatBitBtnAddServer", "Add");
    auto* remove = Named<TFlatBitBtn>("FlatBitBtnDelServer", "Delete");
    SetHint(add, Text::AddServer);
    SetHint(remove, Text::DeleteServer);
    connect(add, &QPushButton::clicked, this, &TConnectForm::AddServer);
    connect(remove, &QPushButton::clicked, this, &TConnectForm::DeleteServer);

    auto* fields = new QFormLayout;
    fields->addRow(new TLabel("Server Name"), name_);
    fields->addRow(new TLabel("IP"), ip_);
    fields->addRow(new TLabel("Port"), port_);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(new ButtonBay({add, remove}), 0, Qt::AlignLeft);
    left->addStretch();
    auto* servers = new QGroupBox("Server Setup");
    auto* row = new QHBoxLayout(servers);
    row->setSpacing(40);
    row->addLayout(left);
    row->addWidget(grid_, 1);
    auto* page = new QVBoxLayout(MainGroupBox());
    page->setContentsMargins(kMargins);
    page->addWidget(servers);
    TranslateFormCaptions(this);
    ShowList();
}

void TConnectForm::Load(Done done) {
    servers_ = file_.Load();
    ShowList();
    done(Status::Ok());
}

void TConnectForm::Save(Done done) {
    const Status saved = file_.Save(servers_);
    if (saved)
        emit Saved();
    done(saved);
}

void TConnectForm::AddServer() {
    FinishTyping();
    bool isNumber = false;
    const int port = port_->text().toInt(&isNumber);
    const ServerConnect server{name_->text(), ip_->text().trimmed(), isNumber ? port : 0};
    if (const std::optional<Text> problem = CheckServer(server))
        return ShowMessage(this, Text::Warning, UiText(*problem));
    servers_.push_back(server);
    ShowList();
    grid_->selectRow(int(servers_.size()) - 1);
}

void TConnectForm::DeleteServer() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= std::ssize(servers_))
        return;
    servers_.erase(servers_.begin() + row);
    ShowList();
}

void TConnectForm::ShowList() {
    QList<QStringList> rows;
    for (const ServerConnect& server : servers_)
        rows.push_back({server.Name, server.IP, QString::number(server.Port)});
    grid_->SetRows(rows);
}

}  // namespace kelvo::teleview
