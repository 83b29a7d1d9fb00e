#include "ui/detection/ptz/TTCEditor.h"

#include <QBoxLayout>

#include "ui/detection/ptz/CommandGrid.h"
#include "ui/detection/ptz/TTCNewName.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/SetupPage.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TTCEditor::TTCEditor(SettingsService& settings, CCamera& testCamera, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      testCamera_(testCamera),
      commands_(*settings.PtzCommands()),
      grid_(Named<CommandGrid>("StringGridTC", commands_)) {
    setObjectName("TCEditor");
    setWindowTitle("PTZ Custom Commands Editor");
    setFixedSize(792, 697);
    auto* column = new QVBoxLayout(this);
    column->addLayout(BuildButtons());
    column->addWidget(grid_);
    TranslateControl(this);  // not the grid: its headings are the names in the file
    grid_->setFocus();
}

QLayout* TTCEditor::BuildButtons() {
    const auto button = [this](const char* name, Text caption, const auto& action) {
        TFlatBitBtn* made = MakeButton(name, UiText(caption), caption);
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, grid_, &CommandGrid::FinishTyping);
        connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(new ButtonBay({button("BtnAddAction", Text::AddCommand, &TTCEditor::AddAction),
                                  button("BtnDelAction", Text::DeleteCommand, &TTCEditor::DeleteAction),
                                  button("BtnMoveUp", Text::MoveUp, [this] { MoveAction(-1); }),
                                  button("BtnMoveDown", Text::MoveDown, [this] { MoveAction(1); })}));
    row->addStretch();
    row->addWidget(new ButtonBay({button("BtnAdd", Text::AddCommandsGroup, &TTCEditor::AddGroup),
                                  button("BtnDel", Text::DeleteCommandsGroup, &TTCEditor::DeleteGroup)}));
    row->addStretch();
    row->addWidget(new ButtonBay({button("BtnTest", Text::Test, &TTCEditor::Test),
                                  button("BtnOK", Text::Ok, &TTCEditor::Save),
                                  button("BtnCancel", Text::Cancel, &QDialog::reject)}));
    return row;
}

int TTCEditor::SelectedCustomAction() const {
    return grid_->currentRow() - int(kDefaultPtzActions.size());
}

bool TTCEditor::AddNamed(Status (PtzCommandSet::*add)(const QString&)) {
    if (!TTCNewName(this).Ask(lastName_) || lastName_.isEmpty())
        return false;
    const Status added = (commands_.*add)(lastName_);
    if (added)
        grid_->RefreshGrid();
    else
        ShowMessage(this, Text::Info, added.Message());
    return bool(added);
}

void TTCEditor::AddAction() {
    if (AddNamed(&PtzCommandSet::AddCustomAction))
        grid_->setCurrentCell(grid_->rowCount() - 1, std::max(grid_->currentColumn(), 0));
}

void TTCEditor::DeleteAction() {
    const int action = SelectedCustomAction();
    if (action < 0)
        return ShowMessage(this, Text::Info, UiText(Text::CantDeleteTheDefaultCommands));
    if (!AskOkCancel(this, Text::Warning,
                     UiText(Text::DeleteCommandQuestion, commands_.CustomActions.at(action)),
                     EnterAnswers::No))
        return;
    commands_.RemoveCustomAction(action);
    grid_->RefreshGrid();
}

void TTCEditor::MoveAction(int step) {
    const int from = SelectedCustomAction();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= commands_.CustomActions.size())
        return;
    commands_.SwapCustomActions(from, to);
    grid_->RefreshGrid();
    grid_->setCurrentCell(grid_->currentRow() + step, grid_->currentColumn());
}

void TTCEditor::AddGroup() {
    if (AddNamed(&PtzCommandSet::AddGroup))
        grid_->setCurrentCell(std::max(grid_->currentRow(), 0), grid_->columnCount() - 1);
}

void TTCEditor::DeleteGroup() {
    const int column = grid_->currentColumn();
    const TC_Info* group = grid_->GroupAt(column);
    if (!group || !AskOkCancel(this, Text::Warning, UiText(Text::DeleteCommandGroupQuestion, group->Name),
                               EnterAnswers::No))
        return;
    commands_.TCList.erase(commands_.TCList.begin() + column);
    grid_->RefreshGrid();
}

void TTCEditor::Test() {
    if (const TC_Info* group = grid_->GroupAt(grid_->currentColumn()))
        testCamera_.PTZControl(PtzOperation::Custom, group->Commands.value(grid_->currentRow()));
}

void TTCEditor::Save() {
    setEnabled(false);
    settings_.SavePtzCommands(commands_, WhileAlive(this, [this](const Status& saved) {
                                  setEnabled(true);
                                  saved ? accept() : ShowMessage(this, Text::Error, saved.Message());
                              }));
}

}  // namespace kelvo
