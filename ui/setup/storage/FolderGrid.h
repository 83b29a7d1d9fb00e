#pragma once

#include <QTableWidget>

#include "core/storage/StorageTypes.h"

namespace kelvo {

// Shows and edits a list of storage folders. The operations work on the selected row.
class FolderGrid : public QTableWidget {
    Q_OBJECT

public:
    enum Column { Path, Used, Free, Available, ReadOnly };

    explicit FolderGrid(QWidget* parent = nullptr);

    const std::vector<FolderInfo>& Folders() const { return folders_; }
    void SetFolders(std::vector<FolderInfo> folders);
    // Takes the free and used bytes of the folders with the same paths, and disturbs no edit.
    void TakeFigures(const std::vector<FolderInfo>& measured);

    void Append(const FolderInfo& folder);
    void Delete();
    void Move(int rows);

private:
    bool Has(int row) const { return row >= 0 && row < std::ssize(folders_); }
    void Fill(int selectedRow);
    void ShowTexts(int row);
    void AddLimitBox(int row);
    void ToggleReadOnly(int row);

    std::vector<FolderInfo> folders_;
};

}  // namespace kelvo
