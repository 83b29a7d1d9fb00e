#pragma once

#include <QDialog>
#include <QListWidget>

#include "apps/backupview/BackupSite.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo::backupview {

// Chooses the folders to play from. Save puts the list in force; closing drops what was not saved.
class TDiskTool : public QDialog {
    Q_OBJECT

public:
    TDiskTool(BackupSite& site, QWidget* parent);

    // A folder that is in the list already is only selected.
    void AddFolder(const QString& path);
    // Does nothing while the folders are being opened.
    void reject() override;

signals:
    // The folders played so far are about to be replaced.
    void Saving();

private:
    TFlatBitBtn* AddButton(const char* name, const QString& caption, const std::function<void()>& action);
    void Browse();
    void Move(int rows);
    void Save();
    QStringList Folders() const;
    void UpdateButtons();

    BackupSite& site_;
    QListWidget* const list_;
    TFlatBitBtn* const delete_;
    TFlatBitBtn* const up_;
    TFlatBitBtn* const down_;
    TFlatBitBtn* const save_;
    // Nothing at first: saving the same list again reads a disk that has been changed.
    std::optional<QStringList> saved_;
};

}  // namespace kelvo::backupview
