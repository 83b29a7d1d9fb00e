#include "ui/users/TUser_Admin.h"

#include <QShowEvent>

#include "ui/users/GroupPanel.h"
#include "ui/users/UserPanel.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TDoing.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TUser_Admin::TUser_Admin(UserDirectory& directory, const UserAdminFeatures& features, QWidget* parent)
    : QWidget(parent), directory_(directory) {
    setObjectName("User_Admin");
    setWindowTitle("User_Admin");
    resize(1014, 700);
    Named<TImage>("Image_UserAdmin", this)->setGeometry(rect());

    auto* content = Named<QGroupBox>("MainGroupBox", this);
    content->setFlat(true);
    content->setGeometry(0, 0, 1010, 670);
    groups_ = new GroupPanel(editor_, features.managesGroups);
    users_ = new UserPanel(editor_, directory);
    auto* halves = new QHBoxLayout(content);
    halves->addWidget(groups_, 13);
    halves->addWidget(users_, 7);
    TranslateFormCaptions(this);

    connect(groups_, &GroupPanel::Edited, this, &TUser_Admin::ShowOutcome);
    connect(users_, &UserPanel::Edited, this, &TUser_Admin::ShowOutcome);
    connect(&directory, &UserDirectory::Replaced, this, [this, features, notice = new TDoing(this)] {
        TakeCopy();
        if (isActiveWindow())
            notice->ShowNotice(UiText(features.replacedNotice), UiText(Text::Warning), features.noticeTime);
    });
    TakeCopy();
}

bool TUser_Admin::IsModified() const {
    FinishTyping();
    return editor_.Table() != directory_.Table();
}

Status TUser_Admin::SaveSettings() {
    FinishTyping();
    return directory_.Save(editor_.Table());
}

void TUser_Admin::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        TakeCopy();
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

// A name that is being edited in the grid counts once its editor loses the focus.
void TUser_Admin::FinishTyping() const {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

}  // namespace kelvo
