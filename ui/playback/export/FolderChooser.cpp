#include "ui/playback/export/FolderChooser.h"

#include "ui/widgets/Controls.h"

namespace kelvo {

FolderChooser::FolderChooser(const QString& startFolder, QWidget* parent)
    : QGroupBox("Save Directory", parent), path_(Named<QLineEdit>("EditPath", startFolder)) {
    setObjectName("GroupPath");
    auto* folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setRootPath(QDir::rootPath());

    auto* tree = Named<QTreeView>("DirListBox");
    tree->setModel(folders);
    tree->setHeaderHidden(true);
    for (int column = 1; column < folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setCurrentIndex(folders->index(startFolder));
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, folders](const QModelIndex& folder) {
                path_->setText(folders->filePath(folder));
                path_->selectAll();
            });
    // A typed folder that exists is shown in the tree, so that what is seen is where the files go.
    connect(path_, &QLineEdit::editingFinished, tree, [this, tree, folders] {
        if (const QModelIndex typed = folders->index(path_->text()); typed.isValid())
            tree->setCurrentIndex(typed);
    });
    // The folders above it are listed in the background, and push it out of sight.
    connect(
        folders, &QFileSystemModel::layoutChanged, tree, [tree] { tree->scrollTo(tree->currentIndex()); },
        Qt::QueuedConnection);

    auto* column = new QVBoxLayout(this);
    column->addWidget(tree);
    column->addWidget(path_);
}

}  // namespace kelvo
