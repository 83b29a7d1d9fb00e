#pragma once

#include <QCheckBox>

#include "core/config/users/UserTableEditor.h"
#include "ui/users/UserControls.h"

namespace kelvo {

// The left half of the administration window: the groups and their rights.
class GroupPanel : public QGroupBox {
    Q_OBJECT

public:
    GroupPanel(UserTableEditor& editor, bool managesGroups);

    void ShowTable();
    void ClearEntries();

signals:
    // An edit was made, or refused for this reason.
    void Edited(UserVerdict refusal);

private:
    void BuildEntries(QVBoxLayout* column);
    void BuildButtons(QVBoxLayout* column);
    bool IsProtected(const QString& group) const;
    void ShowEntries(const QString& name, const RightSet& rights);
    RightSet CheckedRights() const;

    void SelectGroup(int row);
    void ToggleRight(int row, int column);
    void ApplyBoxes(QCheckBox* clicked);
    void AddGroup();
    void DeleteGroup();

    UserTableEditor& editor_;
    const bool managesGroups_;
    QuickClearEdit* const name_;
    std::array<QCheckBox*, std::size(kAllRights)> boxes_{};
    TextGrid* grid_ = nullptr;
};

}  // namespace kelvo
