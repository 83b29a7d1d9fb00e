#pragma once

#include <chrono>

#include "core/config/users/UserDirectory.h"
#include "core/config/users/UserTableEditor.h"
#include "core/foundation/Texts.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class GroupPanel;
class UserPanel;

// The defaults are the recorder's.
struct UserAdminFeatures {
    bool managesGroups = false;  // groups can be added and deleted, and "admin" edited like any other
    Text replacedNotice = Text::UserAdminChangedByRemote;
    std::chrono::milliseconds noticeTime = std::chrono::seconds(5);
};

// The set-up window for users and groups. It edits a copy of the table, which it takes anew each
// time it is shown and whenever somebody else replaces the table.
class TUser_Admin : public SetupPage {
    Q_OBJECT

public:
    explicit TUser_Admin(UserDirectory& directory, const UserAdminFeatures& features = {},
                         QWidget* parent = nullptr);

    // The same rows in another order count as modified. A failed save keeps the edits.
    bool IsModified() const override;
    // Waits for no recorder.
    void Save(Done done) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TakeCopy();
    void ShowTable();
    void ShowOutcome(UserVerdict refusal);

    UserDirectory& directory_;
    UserTableEditor editor_;
    GroupPanel* groups_ = nullptr;
    UserPanel* users_ = nullptr;
};

}  // namespace kelvo
