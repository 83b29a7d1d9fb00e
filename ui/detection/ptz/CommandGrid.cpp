#include "ui/detection/ptz/CommandGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kelvo {

CommandGrid::CommandGrid(PtzCommandSet& commands) : commands_(commands) {
    setToolTip("ex. FF 01 00 08 00 3F 48");
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    horizontalHeader()->setDefaultSectionSize(180);
    verticalHeader()->setDefaultSectionSize(26);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    connect(this, &QTableWidget::currentCellChanged, this, &CommandGrid::RememberText);
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (TC_Info* group = GroupAt(column))
            group->Commands[row] = item(row, column)->text();
    });
    RefreshGrid();
}

TC_Info* CommandGrid::GroupAt(int column) const {
    return column >= 0 && column < std::ssize(commands_.TCList) ? &commands_.TCList[column] : nullptr;
}

void CommandGrid::RefreshGrid() {
    const QSignalBlocker quiet(this);
    const QStringList actions = commands_.ActionNames();
    setRowCount(int(actions.size()));
    setVerticalHeaderLabels(actions);
    setColumnCount(std::max(int(commands_.TCList.size()), 1));
    for (int column = 0; column < columnCount(); ++column) {
        const TC_Info group = GroupAt(column) ? *GroupAt(column) : TC_Info{};
        setHorizontalHeaderItem(column, new QTableWidgetItem(group.Name));
        for (int row = 0; row < rowCount(); ++row)
            setItem(row, column, new QTableWidgetItem(group.Commands.value(row)));
    }
    RememberText();
}

void CommandGrid::FinishTyping() {
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CommandGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        RestoreText();
    else
        QTableWidget::keyPressEvent(event);
}

void CommandGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableWidget::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::RevertModelCache)
        RestoreText();
}

void CommandGrid::RememberText() {
    selectedText_ = currentItem() ? currentItem()->text() : QString();
}

void CommandGrid::RestoreText() {
    if (currentItem())
        currentItem()->setText(selectedText_);
}

}  // namespace kelvo
