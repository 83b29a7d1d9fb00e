#include "apps/lensmate/pages/ChannelGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace kelvo::lensmate {
namespace {

constexpr int kColumnWidths[ChannelTable::kColumnCount] = {52, 72, 84, 130, 46, 46, 64,
                                                           72, 50, 68, 74,  74, 48};

class Editors : public QStyledItemDelegate {
public:
    Editors(const ChannelTable& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& cell) const override {
        if (const QStringList choices = table_.Choices(cell.column()); !choices.isEmpty()) {
            auto* list = new QComboBox(parent);
            list->addItems(choices);
            return list;
        }
        auto* edit = new QLineEdit(parent);
        if (cell.column() == ChannelTable::Password)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& cell) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor))
            list->setCurrentIndex(cell.data(Qt::EditRole).toInt());
        else
            QStyledItemDelegate::setEditorData(editor, cell);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& cell) const override {
        auto* list = qobject_cast<QComboBox*>(editor);
        if (!list)
            QStyledItemDelegate::setModelData(editor, model, cell);
        else if (list->currentIndex() >= 0)
            model->setData(cell, list->currentIndex());
    }

private:
    const ChannelTable& table_;
};

}  // namespace

ChannelGrid::ChannelGrid(ChannelTable& table) : table_(table) {
    setObjectName("ChannelGrid");
    setModel(&table);
    setItemDelegate(new Editors(table, this));
    setEditTriggers(AllEditTriggers);
    setSelectionMode(SingleSelection);
    setDragDropMode(DropOnly);
    setDragDropOverwriteMode(true);
    verticalHeader()->setDefaultSectionSize(24);
    // A caption file may give longer headings than the English ones the widths were chosen for.
    for (int column = 0; column < ChannelTable::kColumnCount; ++column)
        setColumnWidth(column, std::max(kColumnWidths[column], horizontalHeader()->sectionSizeHint(column)));
    horizontalHeader()->setSectionResizeMode(ChannelTable::Address, QHeaderView::Stretch);

    connect(this, &QTableView::clicked, &table, &ChannelTable::Toggle);
    connect(this, &QTableView::doubleClicked, &table, &ChannelTable::Toggle);
    // A heading selects nothing here.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        FinishEditing();
        table_.FillDown(column);
    });
}

void ChannelGrid::FinishEditing() {
    setCurrentIndex({});
}

void ChannelGrid::keyPressEvent(QKeyEvent* event) {
    const bool toggles =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (toggles && ChannelTable::IsSwitch(currentIndex().column()))
        table_.Toggle(currentIndex());
    else
        QTableView::keyPressEvent(event);
}

}  // namespace kelvo::lensmate
