#include "ui/detection/RowGrid.h"

#include <QHeaderView>

namespace kelvo {

RowGrid::RowGrid(const QStringList& englishHeadings, QWidget* parent)
    : QTableWidget(0, int(englishHeadings.size()), parent) {
    setHorizontalHeaderLabels(englishHeadings);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultSectionSize(150);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

void RowGrid::SetRows(const QList<QStringList>& rows, int current) {
    const QSignalBlocker quiet(this);
    setRowCount(0);
    setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columnCount(); ++column)
            setItem(row, column, new QTableWidgetItem(rows[row].value(column)));
    }
    setCurrentCell(std::min(current, rowCount() - 1), 0);
}

}  // namespace kelvo
