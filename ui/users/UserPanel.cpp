#include "ui/users/UserPanel.h"

#include <QTimer>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/SetupPage.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

enum UserColumn { kNameColumn, kGroupColumn };

}  // namespace

UserPanel::UserPanel(UserTableEditor& editor, const UserDirectory& directory)
    : QGroupBox("User"),
      editor_(editor),
      directory_(directory),
      name_(Named<QLineEdit>("Edit1")),
      password_(Named<QLineEdit>("Edit2")),
      confirmation_(Named<QLineEdit>("Edit3")),
      group_(Named<QComboBox>("ComboBoxGroup")),
      groupMenu_(Named<QMenu>("PopupMenu1", this)) {
    setObjectName("GroupBox1");
    auto* column = new QVBoxLayout(this);
    BuildEntries(column);
    BuildGrid(column);
}

void UserPanel::BuildEntries(QVBoxLayout* column) {
    QFormLayout* form = AddForm(column);
    AddRow(form, "Label1", "User Name", name_);
    AddRow(form, "Label2", "Password", password_);
    AddRow(form, "Label3", "Confirm Password", confirmation_);
    AddRow(form, "Label4", "Group", group_);
    password_->setEchoMode(QLineEdit::Password);
    confirmation_->setEchoMode(QLineEdit::Password);

    TFlatBitBtn* add = MakeButton("AddUserBitBtn", "Add", Text::AddUser);
    TFlatBitBtn* remove = MakeButton("DelUserBitBtn", "Delete", Text::DelUser);
    column->addWidget(new ButtonBay({add, remove}), 0, Qt::AlignRight);
    for (TFlatBitBtn* button : {add, remove})
        button->setFocusPolicy(Qt::StrongFocus);  // taking the focus ends a rename first
    connect(add, &QPushButton::clicked, this, &UserPanel::AddUser);
    connect(remove, &QPushButton::clicked, this, &UserPanel::DeleteUser);
}

void UserPanel::BuildGrid(QVBoxLayout* column) {
    grid_ = Named<TextGrid>("StringGridUser", QStringList{"User", "Group"});
    column->addWidget(grid_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &UserPanel::EditCell);
    connect(grid_, &QTableWidget::itemChanged, this, &UserPanel::CommitRename);
    connect(grid_, &QWidget::customContextMenuRequested, this, &UserPanel::OfferGroups);
}

void UserPanel::ShowTable() {
    group_->clear();
    for (const User_Group& group : editor_.GroupRows())
        group_->addItem(group.Group);

    QList<QStringList> rows;
    for (const User_Group& user : editor_.UserRows())
        rows.append(QStringList{user.User, user.Group});
    grid_->SetRows(rows);
}

void UserPanel::ForgetSelection() {
    groupMenu_->close();
    grid_->reset();
}

void UserPanel::AddUser() {
    const UserVerdict refusal =
        editor_.AddUser({name_->text(), password_->text(), confirmation_->text(), group_->currentText()});
    if (!refusal) {
        for (QLineEdit* edit : {name_, password_, confirmation_})
            edit->setText({});
    }
    emit Edited(refusal);
}

void UserPanel::DeleteUser() {
    if (grid_->currentRow() < 0)
        return;
    const QString name = editor_.UserRows().at(grid_->currentRow()).User;
    if (editor_.MayDeleteUser(name))
        return;
    directory_.FindPresence(name, WhileAlive(this, [=, this](std::optional<UserPresence> presence) {
                                DeleteIfAbsent(name, presence);
                            }));
}

// The table may have been replaced meanwhile: the name is looked for in the present one.
void UserPanel::DeleteIfAbsent(const QString& name, std::optional<UserPresence> presence) {
    const auto refuse = [this](const QString& reason) { ShowMessage(this, Text::Warning, reason); };
    if (!presence)
        return refuse(Translate("The server does not answer."));
    if (presence == UserPresence::Here)
        return refuse(UiText(Text::CannotDeleteCurrentUser));
    if (presence == UserPresence::AtRecorder)
        return refuse(UiText(Text::CannotDeleteServerUser));
    if (presence == UserPresence::Remote &&
        !AskYesNo(this, Text::Warning, UiText(Text::DeleteConnectedUser), EnterAnswers::No))
        return;
    if (!editor_.MayDeleteUser(name))
        emit Edited(editor_.DeleteUser(name));
}

void UserPanel::EditCell(int row, int column) {
    if (column == kNameColumn)
        grid_->editItem(grid_->item(row, column));
    else
        emit Edited(editor_.MoveUserToNextGroup(row));
}

// A name that is empty, reserved or taken just springs back.
void UserPanel::CommitRename(const QTableWidgetItem* cell) {
    const UserVerdict refusal = editor_.RenameUser(cell->row(), cell->text());
    ShowTable();
    if (refusal == UserRefusal::NameTooLong)  // no box while the grid is still closing its editor
        QTimer::singleShot(0, this, [this, refusal] { emit Edited(refusal); });
}

void UserPanel::OfferGroups(QPoint place) {
    const QModelIndex cell = grid_->indexAt(place);
    if (cell.column() != kGroupColumn)
        return;
    groupMenu_->clear();
    for (const User_Group& group : editor_.GroupRows()) {
        groupMenu_->addAction(
            QString(group.Group).replace('&', "&&"), this,
            [this, user = cell.row(), name = group.Group] { emit Edited(editor_.MoveUser(user, name)); });
    }
    groupMenu_->popup(grid_->viewport()->mapToGlobal(place));
}

}  // namespace kelvo
