#include "ui/users/UserControls.h"

#include <QHeaderView>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kRowSpacing = 10;
constexpr int kMinColumnWidth = 60;

}  // namespace

void QuickClearEdit::mouseDoubleClickEvent(QMouseEvent*) {
    clear();
    emit Cleared();
}

TextGrid::TextGrid(const QStringList& headings) : QTableWidget(0, int(headings.size())) {
    setHorizontalHeaderLabels(headings);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    horizontalHeader()->setMinimumHeight(verticalHeader()->defaultSectionSize());
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setTabKeyNavigation(false);
}

void TextGrid::SetRows(const QList<QStringList>& rows) {
    const QSignalBlocker quiet(this);
    setRowCount(int(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column)
            model()->setData(model()->index(row, column), rows[row][column]);
    }
}

QFormLayout* AddForm(QVBoxLayout* column) {
    auto* form = new QFormLayout;
    column->setSpacing(kRowSpacing);
    column->addLayout(form);
    return form;
}

void AddRow(QFormLayout* form, const char* labelName, const QString& label, QWidget* control) {
    form->addRow(Named<TLabel>(labelName, label), control);
    control->setAccessibleName(Translate(label));
}

}  // namespace kelvo
