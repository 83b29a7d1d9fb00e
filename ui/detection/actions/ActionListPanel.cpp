#include "ui/detection/actions/ActionListPanel.h"

#include <QBoxLayout>

#include "core/config/ActionTexts.h"
#include "core/foundation/Translator.h"
#include "ui/detection/Picker.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr ActionType kActionTypes[] = {ActionType::SendMail, ActionType::PlaySound, ActionType::PopUp,
                                       ActionType::GoToPreset};

std::vector<ActionType> TypesWhere(const detect_info* record, bool present) {
    std::vector<ActionType> types;
    std::ranges::copy_if(kActionTypes, std::back_inserter(types), [&](ActionType type) {
        return record && record->Actions.contains(type) == present;
    });
    return types;
}

QString NameOf(ActionType type) {
    return TranslateItem(ActionTypeName(type));
}

}  // namespace

ActionListPanel::ActionListPanel() : grid_(Named<RowGrid>("ActionList", QStringList{"Action", "Parameter"})) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(buttons_.bay);
    column->addWidget(grid_);

    connect(grid_, &RowGrid::currentCellChanged, this, &ActionListPanel::Announce);
    connect(grid_, &RowGrid::cellClicked, this, &ActionListPanel::Announce);
    connect(buttons_.add, &QPushButton::clicked, this, &ActionListPanel::Add);
    connect(buttons_.remove, &QPushButton::clicked, this, &ActionListPanel::Delete);
}

void ActionListPanel::ShowActionList(detect_info* record) {
    record_ = record;
    buttons_.bay->setEnabled(record && !record->FromDevice);
    grid_->setEnabled(record);
    Fill(0);
}

void ActionListPanel::SetParameter(const QString& text) {
    if (const ActionType type = SelectedType(); type != ActionType::None) {
        record_->Actions[type] = text;
        Fill(grid_->currentRow());
    }
}

ActionType ActionListPanel::SelectedType() const {
    const std::vector<ActionType> types = TypesWhere(record_, true);
    const int row = grid_->currentRow();
    return row >= 0 && row < std::ssize(types) ? types[row] : ActionType::None;
}

void ActionListPanel::Fill(int currentRow) {
    QList<QStringList> rows;
    for (const ActionType type : TypesWhere(record_, true))
        rows.append({NameOf(type), record_->Actions[type]});
    grid_->SetRows(rows, currentRow);
}

void ActionListPanel::Announce() {
    const ActionType type = SelectedType();
    emit Selected(type, type != ActionType::None ? record_->Actions[type] : QString());
}

void ActionListPanel::Add() {
    const auto type = Pick(this, kActionPicker, TypesWhere(record_, false), NameOf);
    if (!type || !record_)
        return;
    record_->Actions[*type] = InitialActionText(*type, record_->Channel);
    const std::vector<ActionType> types = TypesWhere(record_, true);
    Fill(int(std::ranges::find(types, *type) - types.begin()));
    Announce();
}

void ActionListPanel::Delete() {
    if (!record_->Actions.erase(SelectedType()))
        return;
    Fill(0);
    Announce();
}

}  // namespace kelvo
