#pragma once

#include <QGroupBox>
#include <QLineEdit>

namespace kelvo {

// A tree of folders above an edit, which takes the folder clicked but may name any path. A typed
// folder that exists is shown in the tree once the edit is left or Enter is pressed.
class FolderChooser : public QGroupBox {
    Q_OBJECT

public:
    explicit FolderChooser(const QString& startFolder, QWidget* parent = nullptr);

    QString Folder() const { return path_->text(); }

private:
    QLineEdit* const path_;
};

}  // namespace kelvo
