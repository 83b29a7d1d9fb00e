#include "ui/users/GroupPanel.h"

#include <QHeaderView>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QLatin1String kAdminGroup("admin");
// The first line holds the rights from Default to Search.
constexpr int kBoxesPerLine = 5;
// Carried by every row, but neither shown nor edited here: its box and column are hidden, and a
// group's rights are written with the box as the group had it.
constexpr Right kHiddenRight = Right::Backup;

struct RightControl {
    const char* boxName;
    const char* caption;
    const char* heading;
};

// In the order of Right.
constexpr RightControl kRightControls[] = {
    {"CheckBoxDef", "Default", "Default"},         {"CheckBoxSetting", "Setting", "Setting"},
    {"CheckBoxSS", "System Shutdown", "Shutdown"}, {"CheckBoxControl", "Control", "Control"},
    {"CheckBoxSearch", "Search", "Search"},        {"CheckBoxBackup", "Backup", "Backup"},
    {"CheckBoxNetwork", "Network", "Network"},     {"CheckBoxMap", "E-Map", "E-Map"},
};

QStringList Headings() {
    QStringList headings = {"Group"};
    for (const RightControl& control : kRightControls)
        headings << control.heading;
    return headings;
}

}  // namespace

GroupPanel::GroupPanel(UserTableEditor& editor, bool managesGroups)
    : QGroupBox("Group"),
      editor_(editor),
      managesGroups_(managesGroups),
      name_(Named<QuickClearEdit>("EditGroupName")) {
    setObjectName("GroupBox3");
    auto* column = new QVBoxLayout(this);
    BuildEntries(column);
    BuildButtons(column);

    grid_ = Named<TextGrid>("StringGridGroup", Headings());
    column->addWidget(grid_);
    grid_->setColumnHidden(1 + int(kHiddenRight), true);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(grid_, &QTableWidget::currentCellChanged, this, &GroupPanel::SelectGroup);
    connect(grid_, &QTableWidget::cellPressed, this, &GroupPanel::SelectGroup);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &GroupPanel::ToggleRight);
}

void GroupPanel::BuildEntries(QVBoxLayout* column) {
    QFormLayout* form = AddForm(column);
    AddRow(form, "Label5", "Group Name", name_);
    connect(name_, &QuickClearEdit::Cleared, this, &GroupPanel::ClearEntries);

    auto* lines = new QGridLayout;
    lines->setContentsMargins(0, 12, 0, 0);
    lines->setVerticalSpacing(16);
    form->addRow(lines);
    for (int index = 0, place = 0; QCheckBox * &box : boxes_) {
        box = Named<QCheckBox>(kRightControls[index].boxName, kRightControls[index].caption, this);
        connect(box, &QCheckBox::clicked, this, [this, box] { ApplyBoxes(box); });
        if (kAllRights[index++] == kHiddenRight) {
            box->hide();
            continue;
        }
        lines->addWidget(box, place / kBoxesPerLine, place % kBoxesPerLine);
        ++place;
    }
}

void GroupPanel::BuildButtons(QVBoxLayout* column) {
    TFlatBitBtn* add = MakeButton("AddGroupBitBtn", "Add", Text::AddGroup);
    TFlatBitBtn* remove = MakeButton("DelGroupBitBtn", "Delete", Text::DelGroup);
    column->addWidget(new ButtonBay({add, remove}), 0, Qt::AlignRight);
    add->setEnabled(managesGroups_);
    remove->setEnabled(managesGroups_);
    connect(add, &QPushButton::clicked, this, &GroupPanel::AddGroup);
    connect(remove, &QPushButton::clicked, this, &GroupPanel::DeleteGroup);
}

void GroupPanel::ShowTable() {
    QList<QStringList> rows;
    for (const User_Group& group : editor_.GroupRows()) {
        QStringList& cells = rows.emplace_back(QStringList{group.Group});
        for (const bool granted : group.Rights.Granted)
            cells << TranslateItem(granted ? "YES" : "NO");
    }
    grid_->SetRows(rows);
}

void GroupPanel::ClearEntries() {
    grid_->setCurrentItem(nullptr);
    ShowEntries({}, {});
}

bool GroupPanel::IsProtected(const QString& group) const {
    return !managesGroups_ && group == kAdminGroup;
}

void GroupPanel::ShowEntries(const QString& name, const RightSet& rights) {
    name_->setText(name);
    name_->setEnabled(!IsProtected(name));
    for (const Right right : kAllRights) {
        boxes_[int(right)]->setChecked(rights[right]);
        boxes_[int(right)]->setEnabled(!IsProtected(name));
    }
}

RightSet GroupPanel::CheckedRights() const {
    RightSet rights;
    std::ranges::transform(boxes_, rights.Granted.begin(), &QCheckBox::isChecked);
    return rights;
}

void GroupPanel::SelectGroup(int row) {
    const UserTable groups = editor_.GroupRows();
    if (row >= 0 && row < std::ssize(groups))
        ShowEntries(groups[row].Group, groups[row].Rights);
}

void GroupPanel::ToggleRight(int row, int column) {
    User_Group group = editor_.GroupRows().at(row);
    if (column == 0 || IsProtected(group.Group))
        return;
    group.Rights[kAllRights[column - 1]] ^= true;
    const UserVerdict refusal = editor_.SetGroupRights(group.Group, group.Rights);
    SelectGroup(row);
    emit Edited(refusal);
}

void GroupPanel::ApplyBoxes(QCheckBox* clicked) {
    if (name_->text().isEmpty() || IsProtected(name_->text()))
        return;
    const UserVerdict refusal = editor_.SetGroupRights(name_->text(), CheckedRights());
    if (refusal)
        clicked->toggle();
    emit Edited(refusal);
}

void GroupPanel::AddGroup() {
    const UserVerdict refusal = editor_.AddGroup(name_->text(), CheckedRights());
    if (!refusal)
        ClearEntries();
    emit Edited(refusal);
}

void GroupPanel::DeleteGroup() {
    if (grid_->currentRow() < 0)
        return;
    const UserVerdict refusal = editor_.DeleteGroup(grid_->currentRow());
    if (!refusal)
        ClearEntries();
    emit Edited(refusal);
}

}  // namespace kelvo
