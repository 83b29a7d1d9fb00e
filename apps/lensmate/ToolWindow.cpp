#include "apps/lensmate/ToolWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/Dialogs.h"

namespace kelvo::lensmate {

ToolWindow::ToolWindow(const QString& folder, const Captions& captions, Discovery& discovery)
    : channels_(new ChannelPage(folder, captions, discovery)),
      system_(new SystemPage(folder, captions)),
      backup_(new BackupPage(folder, captions)) {
    setWindowTitle(captions[Caption::Title]);
    resize(1016, 720);
    pages_->addTab(channels_, captions[Caption::ChannelPage]);
    pages_->addTab(system_, captions[Caption::SystemPage]);
    pages_->addTab(backup_, captions[Caption::BackupPage]);
    connect(backup_, &BackupPage::Imported, this, [this] { ShowFailure(Load()); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::tuple<const char*, Caption, void (ToolWindow::*)()> commands[] = {
        {"BtnReset", Caption::Default, &ToolWindow::SetDefaults},
        {"BtnReload", Caption::Reload, &ToolWindow::Reload},
        {"BtnSave", Caption::Save, &ToolWindow::Save},
    };
    for (const auto& [name, caption, command] : commands) {
        auto* button = Named<QPushButton>(name, captions[caption]);
        connect(button, &QPushButton::clicked, this, command);
        connect(pages_, &QTabWidget::currentChanged, button,
                [this, button] { button->setEnabled(pages_->currentWidget() != backup_); });
        buttons->addWidget(button);
    }
    auto* exit = Named<QPushButton>("BtnExit", captions[Caption::Exit]);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit);

    auto* column = new QVBoxLayout(this);
    column->addWidget(pages_);
    column->addLayout(buttons);
}

Status ToolWindow::Load() {
    system_->Reload();
    return channels_->Reload();
}

void ToolWindow::SetDefaults() {
    if (pages_->currentWidget() == system_)
        system_->SetDefaults();
    else
        channels_->SetDefaults();
}

void ToolWindow::Reload() {
    if (pages_->currentWidget() == system_)
        system_->Reload();
    else
        ShowFailure(channels_->Reload());
}

void ToolWindow::Save() {
    Status saved = channels_->Save();
    if (saved)
        saved = system_->Save();
    if (saved)
        ShowMessage(this, Text::Info, UiText(Text::SavedSuccessfully));
    ShowFailure(saved);
}

void ToolWindow::ShowFailure(const Status& status) {
    if (!status)
        ShowMessage(this, Text::Error, status.Message());
}

}  // namespace kelvo::lensmate
