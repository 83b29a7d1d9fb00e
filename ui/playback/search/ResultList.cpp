#include "ui/playback/search/ResultList.h"

namespace kelvo {
namespace {

bool IsPlain(const QMouseEvent& event) {
    return !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

// Item views select with the left button only.
QMouseEvent AsLeftButton(const QMouseEvent& event) {
    return {event.type(),
            event.position(),
            event.globalPosition(),
            event.button() == Qt::NoButton ? Qt::NoButton : Qt::LeftButton,
            event.buttons() == Qt::NoButton ? Qt::NoButton : Qt::LeftButton,
            event.modifiers()};
}

}  // namespace

ResultList::ResultList(QWidget* parent) : QListWidget(parent) {
    setObjectName("FrameListBox");
    setSelectionMode(ExtendedSelection);
    setUniformItemSizes(true);
}

void ResultList::Show(const std::vector<Finding>& findings) {
    if (findings.empty())
        clear();
    for (int row = std::max(count() - 1, 0); row < std::ssize(findings); ++row) {
        if (row == count())
            addItem(QString());
        item(row)->setText(findings[row].Line(row));
    }
}

std::vector<int> ResultList::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& line : selectedIndexes())
        rows.push_back(line.row());
    std::ranges::sort(rows);
    return rows;
}

void ResultList::mousePressEvent(QMouseEvent* event) {
    const QListWidgetItem* line = itemAt(event->pos());
    if (event->button() == Qt::RightButton && IsPlain(*event) && line && line->isSelected())
        return;  // the selection stays for the question that follows
    QMouseEvent press = AsLeftButton(*event);
    QListWidget::mousePressEvent(&press);
}

void ResultList::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent move = AsLeftButton(*event);
    QListWidget::mouseMoveEvent(&move);
}

void ResultList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    const QListWidgetItem* line = itemAt(event->pos());
    if (!line || !line->isSelected())
        return;
    if (event->button() == Qt::LeftButton)
        emit PlayWanted(row(line));
    else if (event->button() == Qt::RightButton && IsPlain(*event))
        emit SaveWanted();
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        emit PlayWanted(currentRow());
}

}  // namespace kelvo
