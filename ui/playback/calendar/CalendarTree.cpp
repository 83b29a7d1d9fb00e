#include "ui/playback/calendar/CalendarTree.h"

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr int kNumberRole = Qt::UserRole;
constexpr int kDayRole = Qt::UserRole + 1;
constexpr int kIndent = 14;

QTreeWidgetItem* FindChild(const QTreeWidgetItem* parent, int number) {
    for (int index = 0; index < parent->childCount(); ++index) {
        if (parent->child(index)->data(0, kNumberRole) == number)
            return parent->child(index);
    }
    return nullptr;
}

QTreeWidgetItem* ChildOrLast(const QTreeWidgetItem* parent, int number) {
    QTreeWidgetItem* child = FindChild(parent, number);
    return child ? child : parent->child(parent->childCount() - 1);
}

QTreeWidgetItem* ChildOrNew(QTreeWidgetItem* parent, int number, Text unit) {
    QTreeWidgetItem* child = FindChild(parent, number);
    if (!child) {
        child = new QTreeWidgetItem(parent, {QString::asprintf("%02d    ", number) + UiText(unit)});
        child->setData(0, kNumberRole, number);
    }
    return child;
}

QDate DayOf(const QTreeWidgetItem* node) {
    return node->data(0, kDayRole).toDate();
}

void CollectDays(const QTreeWidgetItem* node, std::vector<QDate>& days) {
    if (DayOf(node).isValid())
        days.push_back(DayOf(node));
    for (int index = 0; index < node->childCount(); ++index)
        CollectDays(node->child(index), days);
}

}  // namespace

CalendarTree::CalendarTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("Calendar");
    setHeaderHidden(true);
    setIndentation(kIndent);
    connect(this, &QTreeWidget::itemClicked, this, &CalendarTree::Report);
}

void CalendarTree::SetDays(const std::set<QDate>& days) {
    clear();
    for (const QDate day : days) {
        QTreeWidgetItem* year = ChildOrNew(invisibleRootItem(), day.year(), Text::Year);
        QTreeWidgetItem* month = ChildOrNew(year, day.month(), Text::Month);
        ChildOrNew(month, day.day(), Text::Day)->setData(0, kDayRole, day);
    }
}

std::optional<QDate> CalendarTree::SelectDay(QDate day) {
    const QTreeWidgetItem* year = FindChild(invisibleRootItem(), day.year());
    if (!year)
        return std::nullopt;
    QTreeWidgetItem* node = ChildOrLast(ChildOrLast(year, day.month()), day.day());
    setCurrentItem(node);
    scrollToItem(node);
    return DayOf(node);
}

std::vector<QDate> CalendarTree::SelectedDays() const {
    std::vector<QDate> days;
    for (const QTreeWidgetItem* node : selectedItems())
        CollectDays(node, days);
    return days;
}

void CalendarTree::keyPressEvent(QKeyEvent* event) {
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        Report(currentItem());
}

void CalendarTree::Report(const QTreeWidgetItem* node) {
    const QDate day = DayOf(node);
    emit PeriodChosen();
    if (day.isValid())
        emit DayChosen(day);
}

}  // namespace kelvo
