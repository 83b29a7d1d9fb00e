#include "ui/users/UserControls.h"

#include <QHeaderView>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kButtonSize(92, 32);
constexpr int kRowSpacing = 10;
constexpr int kMinColumnWidth = 60;

}  // namespace

void QuickClearEdit::mouseDoubleClickEvent(QMouseEvent*) {
    clear();
    emit Cleared();
}

TextGrid::TextGrid(const QStringList& headings, QWidget* parent)
    : QTableWidget(0, int(headings.size()), parent) {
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

QFormLayout* AddForm(QWidget* parent, const QRect& place) {
    auto* panel = new TPanel(parent);
    panel->setGeometry(place);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins({});
    form->setSpacing(kRowSpacing);
    return form;
}

void AddRow(QFormLayout* form, const char* labelName, const QString& label, QWidget* control) {
    form->addRow(Named<TLabel>(labelName, label), control);
    control->setAccessibleName(Translate(label));
}

TFlatBitBtn* AddButton(QWidget* parent, const char* name, const QString& caption, Text hint, QPoint place) {
    auto* button = Named<TFlatBitBtn>(name, caption);
    SetHint(button, hint);
    (new SingleButtonGroup(button, parent))->setGeometry({place, kButtonSize});
    return button;
}

}  // namespace kelvo
