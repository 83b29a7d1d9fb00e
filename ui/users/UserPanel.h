#pragma once

#include <QComboBox>
#include <QMenu>

#include "core/config/users/UserDirectory.h"
#include "core/config/users/UserTableEditor.h"
#include "ui/users/UserControls.h"

namespace kelvo {

// The right half of the administration window: adds, deletes, renames and regroups users.
class UserPanel : public QGroupBox {
    Q_OBJECT

public:
    UserPanel(UserTableEditor& editor, const UserDirectory& directory);

    void ShowTable();
    // Drops the selection, a rename under way and an open menu, which all belong to the old table.
    void ForgetSelection();

signals:
    // An edit was made, or refused for this reason.
    void Edited(UserVerdict refusal);

private:
    void BuildEntries(QVBoxLayout* column);
    void BuildGrid(QVBoxLayout* column);

    void AddUser();
    void DeleteUser();
    // Deletes the user unless it is logged in where it must stay, or the operator says no.
    void DeleteIfAbsent(const QString& name, std::optional<UserPresence> presence);
    void EditCell(int row, int column);
    void CommitRename(const QTableWidgetItem* cell);
    void OfferGroups(QPoint place);

    UserTableEditor& editor_;
    const UserDirectory& directory_;
    QLineEdit* const name_;
    QLineEdit* const password_;
    QLineEdit* const confirmation_;
    QComboBox* const group_;
    QMenu* const groupMenu_;
    TextGrid* grid_ = nullptr;
};

}  // namespace kelvo
