#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "core/site/Site.h"
#include "core/site/StorageSettings.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class FolderGrid;
class StorageTotals;

// The set-up window for the storage folders and for how long recordings are kept.
class TDiskTool : public SetupPage {
    Q_OBJECT

public:
    explicit TDiskTool(Site& site, QWidget* parent = nullptr);

    void Load(Done done) override;
    bool IsModified() const override;
    void Save(Done done) override;
    void Revert() override { progressTimer_.stop(); }

    // A folder that is in the list already is refused, with a message.
    void AddFolder(const QString& path);

private:
    QGroupBox* BuildFolders();
    QGroupBox* BuildKeepDays();
    // Nothing when the text is no number.
    std::optional<int> KeepDays() const;
    void Tick();
    void Measure();
    void ShowTotals();

    Site& site_;
    std::vector<FolderInfo> loadedFolders_;
    StorageSettings shown_;  // the days to keep as the window showed them
    StorageTotals* totals_;
    FolderGrid* grid_;
    QCheckBox* keepDaysEnabled_;
    QLineEdit* keepDays_;
    QTimer progressTimer_;
    int ticks_ = 0;
};

}  // namespace kelvo
