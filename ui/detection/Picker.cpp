#include "ui/detection/Picker.h"

#include "ui/detection/OkCancelRow.h"
#include "ui/detection/RowGrid.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

std::optional<int> PickRow(QWidget* parent, const PickerKind& kind, const QStringList& rows) {
    QDialog dialog(parent);
    dialog.setObjectName(kind.name);
    dialog.setWindowTitle(kind.title);
    dialog.resize(kind.hasDescriptions ? 450 : 260, 320);

    QStringList headings{kind.heading};
    if (kind.hasDescriptions)
        headings.append("Description");
    auto* grid = Named<RowGrid>("Choices", headings);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(grid);
    column->addLayout(OkCancelRow(dialog));
    TranslateFormCaptions(&dialog);

    QList<QStringList> cells;
    for (const QString& row : rows)
        cells.append({row});
    grid->SetRows(cells, kind.startsPicked ? 0 : -1);
    QObject::connect(grid, &RowGrid::cellDoubleClicked, &dialog, &QDialog::accept);

    if (dialog.exec() != QDialog::Accepted || grid->selectedItems().isEmpty())
        return std::nullopt;
    return grid->selectedItems().front()->row();
}

}  // namespace kelvo
