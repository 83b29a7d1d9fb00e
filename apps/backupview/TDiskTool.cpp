#include "apps/backupview/TDiskTool.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TDoing.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo::backupview {
namespace {

constexpr QSize kWindowSize{620, 380};
constexpr int kRowSpacing = 3;

}  // namespace

TDiskTool::TDiskTool(BackupSite& site, QWidget* parent)
    : QDialog(parent),
      site_(site),
      list_(Named<QListWidget>("FolderList")),
      delete_(AddButton("DelFolderBtn", "Del Folder", [this] { delete list_->currentItem(); })),
      up_(AddButton("MoveUpBtn", "Move Up", [this] { Move(-1); })),
      down_(AddButton("MoveDownBtn", "Move Down", [this] { Move(1); })),
      save_(AddButton("BitBtnSave", "Save", [this] { Save(); })) {
    setObjectName("DiskTool");
    setWindowTitle("Video Folders");
    setPalette(LightPalette());
    list_->setSpacing(kRowSpacing);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* add = AddButton("NewFolderBtn", "New Folder", [this] { Browse(); });
    auto* close = AddButton("BitBtnClose", "Close", [this] { reject(); });
    auto* group = Named<QGroupBox>("FolderGroupBox", "Folders");
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(new ButtonBay({add, delete_, up_, down_}));
    inner->addWidget(list_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(new ButtonBay({save_, close}), 0, Qt::AlignRight);
    TranslateFormCaptions(this);
    resize(kWindowSize);

    list_->addItems(site.Folders());
    connect(list_, &QListWidget::currentRowChanged, this, &TDiskTool::UpdateButtons);
    UpdateButtons();
}

TFlatBitBtn* TDiskTool::AddButton(const char* name, const QString& caption,
                                  const std::function<void()>& action) {
    auto* button = Named<TFlatBitBtn>(name, caption);
    SetHint(button, caption);
    connect(button, &QPushButton::clicked, this, action);
    connect(button, &QPushButton::clicked, this, &TDiskTool::UpdateButtons);
    return button;
}

void TDiskTool::Browse() {
    if (const std::optional<QString> path = BrowseForFolder(this, QCoreApplication::applicationDirPath()))
        AddFolder(*path);
}

void TDiskTool::AddFolder(const QString& path) {
    const QString folder = QDir::cleanPath(path);
    if (!Folders().contains(folder))
        list_->addItem(folder);
    list_->setCurrentRow(int(Folders().indexOf(folder)));
}

void TDiskTool::Move(int rows) {
    const int row = list_->currentRow();
    list_->insertItem(row + rows, list_->takeItem(row));
    list_->setCurrentRow(row + rows);
}

void TDiskTool::Save() {
    auto* busy = new TDoing(this);
    busy->SetText(UiText(Text::Loading), UiText(Text::Busy), TDoing::Mode::WithDots);
    busy->show();
    setEnabled(false);
    saved_ = Folders();
    emit Saving();
    site_.SetFolders(*saved_, [this, busy](const QStringList& empty) {
        delete busy;
        setEnabled(true);
        if (!empty.isEmpty())
            PostMessage(
                this, Text::Warning,
                Translate("No recordings were found here. Choose the folder that holds the date folders.") +
                    "\n\n" + empty.join('\n'));
    });
}

void TDiskTool::reject() {
    if (isEnabled())
        QDialog::reject();
}

QStringList TDiskTool::Folders() const {
    QStringList folders;
    for (int row = 0; row < list_->count(); ++row)
        folders << list_->item(row)->text();
    return folders;
}

void TDiskTool::UpdateButtons() {
    const int row = list_->currentRow();
    delete_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row < list_->count() - 1);
    save_->setEnabled(Folders() != saved_);
}

}  // namespace kelvo::backupview
