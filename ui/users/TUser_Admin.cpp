#include "ui/users/TUser_Admin.h"

#include <QShowEvent>

#include "ui/users/GroupPanel.h"
#include "ui/users/UserPanel.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TUser_Admin::TUser_Admin(UserDirectory& directory, const UserAdminFeatures& features, QWidget* parent)
    : SetupPage("User_Admin", "Image_UserAdmin", parent), directory_(directory) {
    groups_ = new GroupPanel(editor_, features.managesGroups);
    users_ = new UserPanel(editor_, directory);
    auto* halves = new QHBoxLayout(MainGroupBox());
    halves->addWidget(groups_, 13);
    halves->addWidget(users_, 7);
    TranslateFormCaptions(this);

    connect(groups_, &GroupPanel::Edited, this, &TUser_Admin::ShowOutcome);
    connect(users_, &UserPanel::Edited, this, &TUser_Admin::ShowOutcome);
    connect(&directory, &UserDirectory::Replaced, this, [this, features] {
        TakeCopy();
        NoticeRemoteChange(features.replacedNotice, features.noticeTime);
    });
    TakeCopy();
}

bool TUser_Admin::IsModified() const {
    FinishTyping();
    return editor_.Table() != directory_.Table();
}

void TUser_Admin::Save(Done done) {
    FinishTyping();
    directory_.SaveTable(editor_.Table(), WhileAlive(this, done));
}

void TUser_Admin::showEvent(QShowEvent* event) {
    // Another client may have changed the table since it came; the answer replaces this copy.
    if (!event->spontaneous()) {
        TakeCopy();
        directory_.Refresh();
    }
}

void TUser_Admin::TakeCopy() {
    users_->ForgetSelection();
    groups_->ClearEntries();
    editor_ = UserTableEditor(directory_.Table());
    ShowTable();
}

void TUser_Admin::ShowTable() {
    groups_->ShowTable();
    users_->ShowTable();
}

void TUser_Admin::ShowOutcome(UserVerdict refusal) {
    if (!refusal)
        ShowTable();
    else if (const QString text = RefusalText(*refusal); !text.isEmpty())
        ShowMessage(this, Text::Warning, text);
}

}  // namespace kelvo
