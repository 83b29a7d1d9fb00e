#include "ui/playback/export/TRemoteExportForm.h"

#include "core/platform/Folders.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMostChannels = 4;
constexpr int kLongestAddress = 100;
constexpr int kLongestPort = 10;

}  // namespace

TRemoteExportForm::TRemoteExportForm(Site& site, const UserTable& users, const QString& programFolder,
                                     std::function<std::optional<int>()> servedPort, QWidget* parent)
    : QDialog(parent),
      settings_(site.Settings()),
      users_(users),
      package_(FindResources(programFolder, kViewerPackageName).value(0)),
      servedPort_(std::move(servedPort)) {
    setObjectName("RemoteExportForm");
    setWindowTitle(EnglishText(Text::ExportQuickview));
    setPalette(LightPalette());
    LayOut();
    TranslateFormCaptions(this);
    SetHint(browse_, Text::OpenFile);
    SetHint(toggle_, Text::ResetAllChecked);
    SetHint(export_, Text::Export);
    SetHint(close_, Text::Close);

    address_->setMaxLength(kLongestAddress);
    port_->setMaxLength(kLongestPort);
    target_->setText(QDir(programFolder).filePath("Quickview.exe"));
    std::optional<int> firstAdmitted;
    for (const User_Group& row : users) {
        if (row.IsGroup())
            continue;
        if (!firstAdmitted && row.Has(Right::Network))
            firstAdmitted = account_->count();
        account_->addItem(row.User, row.Password);
    }
    account_->setCurrentIndex(firstAdmitted.value_or(0));
    channels_->SetChannelCount(std::min(site.ChannelCount(), ViewerPackageBlock::kChannels));
    CheckFirstChannels(kMostChannels);

    connect(channels_, &ChannelTabs::Toggled, this, &TRemoteExportForm::LimitChannels);
    connect(toggle_, &QPushButton::clicked, this, &TRemoteExportForm::ToggleAllChecked);
    connect(browse_, &QPushButton::clicked, this, &TRemoteExportForm::ChooseTarget);
    connect(export_, &QPushButton::clicked, this, &TRemoteExportForm::Export);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemoteExportForm::LayOut() {
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(target_, 1);
    targetRow->addWidget(new ButtonBay({browse_}));
    auto* information = Named<QGroupBox>("GroupInformation", EnglishText(Text::ExportInformation));
    auto* form = new QFormLayout(information);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(new TLabel("Server IP"), address_);
    form->addRow(new TLabel("Port"), port_);
    form->addRow(new TLabel("User Name"), account_);
    form->addRow(new TLabel("Target"), targetRow);

    auto* visible = Named<QGroupBox>("GroupVisibleCh", "Visible Channel");
    (new QVBoxLayout(visible))->addWidget(channels_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new ButtonBay({toggle_}));
    buttons->addStretch();
    buttons->addWidget(new ButtonBay({export_, close_}));
    export_->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(information);
    column->addWidget(visible);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void TRemoteExportForm::SetServer(const QString& address, const QString& port) {
    address_->setText(address);
    port_->setText(port);
}

bool TRemoteExportForm::IsAttached(int channel) const {
    return settings_.Camera(channel)->CameraType == CameraKind::Attached;
}

void TRemoteExportForm::CheckFirstChannels(int count) {
    for (int channel = 0; channel < channels_->ChannelCount(); ++channel)
        channels_->Box(channel).setChecked(channel < count && !IsAttached(channel));
    LimitChannels();
}

void TRemoteExportForm::LimitChannels() {
    const bool isFull = std::ssize(channels_->CheckedChannels()) >= kMostChannels;
    for (int channel = 0; channel < channels_->ChannelCount(); ++channel) {
        QCheckBox& box = channels_->Box(channel);
        box.setEnabled(box.isChecked() || (!isFull && !IsAttached(channel)));
    }
}

void TRemoteExportForm::ToggleAllChecked() {
    const auto action = [this] { return nextToggleSets_ ? Text::SetAllChecked : Text::ResetAllChecked; };
    if (!AskYesNo(this, Text::Info, UiText(action())))
        return;
    CheckFirstChannels(nextToggleSets_ ? kMostChannels : 0);
    nextToggleSets_ = !nextToggleSets_;
    SetHint(toggle_, action());
}

void TRemoteExportForm::ChooseTarget() {
    const QString path = QFileDialog::getSaveFileName(this, {}, target_->text(), "Exe File (*.exe)");
    if (!path.isEmpty() && QFileInfo(path) != QFileInfo(package_))
        target_->setText(path);
}

ViewerPackageBlock TRemoteExportForm::Block() const {
    ViewerPackageBlock block{.address = address_->text(),
                             .port = ViewerPackageBlock::ParsePort(port_->text()),
                             .account = account_->currentText(),
                             .password = account_->currentData().toString()};
    for (const int channel : channels_->CheckedChannels())
        block.channels.set(channel);
    return block;
}

void TRemoteExportForm::Export() {
    const ViewerPackageBlock block = Block();
    if (!FindNetworkLogin(users_, block.account, block.password)) {
        ShowMessage(this, Text::Error,
                    UiText(Text::ExportFailed) + "\n\n" + UiText(Text::AccountMayNotLogIn, block.account));
        return;
    }
    // Such a viewer would only say that it cannot reach the server, unless a router forwards its port.
    const std::optional<int> served = servedPort_();
    if (!served) {
        ShowMessage(this, Text::Error, UiText(Text::ExportFailed) + "\n\n" + UiText(Text::ViewersNotServed));
        return;
    }
    if (block.port != *served &&
        !AskYesNo(this, Text::Question, UiText(Text::ViewerPortNotServed, *served, block.port, block.port),
                  EnterAnswers::No))
        return;
    setEnabled(false);
    work_.Run(
        [this, target = target_->text(), block] { return ExportViewerPackage(package_, target, block); },
        [this](const Status& status) {
            setEnabled(true);
            ShowMessage(this, status ? Text::Info : Text::Error,
                        status ? UiText(Text::ExportSuccessfully) : status.Message());
        });
}

}  // namespace kelvo
