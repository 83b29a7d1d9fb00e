#include "apps/lensmate/pages/BackupPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

#include "ui/widgets/Dialogs.h"

namespace kelvo::lensmate {

BackupPage::BackupPage(QString folder, const Captions& captions)
    : folder_(std::move(folder)), captions_(captions) {
    folders_.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    folders_.setRootPath(QDir::rootPath());
    tree_->setModel(&folders_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < folders_.columnCount(); ++column)
        tree_->hideColumn(column);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { picked_->setText(PickedFolder()); });
    // The folders above the picked one are listed and sorted later, which pushes it out of sight.
    connect(&folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& listed) {
        if (PickedFolder().startsWith(listed))
            QTimer::singleShot(0, this, [this] { tree_->scrollTo(tree_->currentIndex()); });
    });
    picked_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picked_, 1);
    const auto addButton = [&](const char* name, Caption caption, auto action) {
        auto* button = Named<QPushButton>(name, captions[caption]);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton("BtnFolder", Caption::NewFolder, [this] { CreateFolder(); });
    addButton("BtnImport", Caption::Import, [this] { Copy(Direction::Import); });
    addButton("BtnExport", Caption::Export, [this] { Copy(Direction::Export); });

    auto* group = new QGroupBox(captions[Caption::BackupGroup]);
    auto* grid = new QGridLayout(group);
    grid->addWidget(tree_, 0, 0);
    grid->addWidget(log_, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    (new QVBoxLayout(this))->addWidget(group);
    Pick(folder_);
}

void BackupPage::Pick(const QString& folder) {
    tree_->setCurrentIndex(folders_.index(folder));
}

void BackupPage::CreateFolder() {
    QInputDialog dialog(this);
    dialog.setWindowTitle(captions_[Caption::NewFolderTitle]);
    dialog.setLabelText(captions_[Caption::NewFolderName]);
    dialog.setOkButtonText(captions_[Caption::Create]);
    dialog.setCancelButtonText(captions_[Caption::Cancel]);
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().isEmpty())
        return;
    const QString folder = QDir::cleanPath(PickedFolder() + '/' + dialog.textValue());
    if (QDir().mkpath(folder))
        Pick(folder);
    else
        ShowLastErrorBox(this, folder);
}

void BackupPage::Copy(Direction direction) {
    log_->clear();
    const QString picked = PickedFolder();
    if (picked.isEmpty())
        return;
    if (IsSameFolder(picked, folder_))
        return ShowMessage(this, Text::Info, "The source directory is the same as the destination.");
    if (SetupsOverlap(picked, folder_))
        return ShowMessage(this, Text::Info,
                           "This folder is itself copied with the setup. Please pick another.");

    const bool exports = direction == Direction::Export;
    const QString question = exports ? "Export the index and setup information to "
                                     : "Import the index and setup information from ";
    QMessageBox confirm(QMessageBox::Question, "Confirm", question + picked + " ?",
                        QMessageBox::Ok | QMessageBox::Cancel, this);
    confirm.setTextFormat(Qt::PlainText);
    if (confirm.exec() != QMessageBox::Ok)
        return;

    window()->setEnabled(false);
    copying_.Run(
        [from = exports ? folder_ : picked, to = exports ? picked : folder_] { return CopySetup(from, to); },
        [this, direction](const CopyReport& report) { Report(direction, report); });
}

void BackupPage::Report(Direction direction, const CopyReport& report) {
    constexpr int kMostFailuresInBox = 10;
    window()->setEnabled(true);
    log_->setPlainText((report.log + report.failures).join('\n'));
    if (direction == Direction::Import)
        emit Imported();
    if (!report.failures.isEmpty())
        ShowMessage(this, Text::Error,
                    "These were not copied:\n" + report.failures.mid(0, kMostFailuresInBox).join('\n'));
    else
        ShowMessage(this, Text::Info,
                    direction == Direction::Export ? "Export Completed" : "Import Completed");
}

}  // namespace kelvo::lensmate
