#include "ui/setup/storage/FolderGrid.h"

#include <QHeaderView>
#include <QShortcut>

#include "core/foundation/Formats.h"
#include "core/site/SettingsChecks.h"
#include "ui/setup/storage/LimitBox.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kRowHeight = 34;
constexpr int kFigureWidth = 130;

Qt::Alignment AlignmentOf(int column) {
    if (column == FolderGrid::ReadOnly)
        return Qt::AlignCenter;
    return Qt::AlignVCenter | (column == FolderGrid::Path ? Qt::AlignLeft : Qt::AlignRight);
}

}  // namespace

FolderGrid::FolderGrid(QWidget* parent) : QTableWidget(0, ReadOnly + 1, parent) {
    setHorizontalHeaderLabels({"Path", "Used(MB)", "Free(MB)", "Available(MB)", "ReadOnly"});
    for (int column = 0; column < columnCount(); ++column)
        horizontalHeaderItem(column)->setTextAlignment(AlignmentOf(column));
    horizontalHeader()->setDefaultSectionSize(kFigureWidth);
    horizontalHeader()->setSectionResizeMode(Path, QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumHeight(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);

    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ReadOnly)
            ToggleReadOnly(row);
    });
    new QShortcut(
        Qt::Key_Space, this, [this] { ToggleReadOnly(currentRow()); }, Qt::WidgetShortcut);
}

void FolderGrid::SetFolders(std::vector<FolderInfo> folders) {
    folders_ = std::move(folders);
    Fill(currentRow());
}

void FolderGrid::TakeFigures(const std::vector<FolderInfo>& measured) {
    for (int row = 0; Has(row); ++row) {
        const auto figures = std::ranges::find(measured, folders_[row].path, &FolderInfo::path);
        if (figures == measured.end())
            continue;
        folders_[row].free = figures->free;
        folders_[row].used = figures->used;
        ShowTexts(row);
    }
}

void FolderGrid::Append(const FolderInfo& folder) {
    folders_.push_back(folder);
    Fill(int(folders_.size()) - 1);
}

void FolderGrid::Delete() {
    const int row = currentRow();
    if (!Has(row))
        return;
    folders_.erase(folders_.begin() + row);
    Fill(row);
}

void FolderGrid::Move(int rows) {
    const int row = currentRow();
    if (!Has(row) || !Has(row + rows))
        return;
    std::swap(folders_[row], folders_[row + rows]);
    Fill(row + rows);
}

void FolderGrid::Fill(int selectedRow) {
    setRowCount(0);
    setRowCount(int(folders_.size()));
    for (int row = 0; Has(row); ++row) {
        ShowTexts(row);
        AddLimitBox(row);
    }
    setCurrentCell(std::min(selectedRow, rowCount() - 1), Path);
}

void FolderGrid::ShowTexts(int row) {
    const FolderInfo& folder = folders_[row];
    const std::pair<Column, QString> texts[] = {{Path, folder.path},
                                                {Used, FormatThousands(folder.used / kMegabyte)},
                                                {Free, FormatThousands(folder.free / kMegabyte)},
                                                {ReadOnly, folder.readOnly ? "Y" : "N"}};
    for (const auto& [column, text] : texts) {
        if (!item(row, column))
            setItem(row, column, new QTableWidgetItem);
        item(row, column)->setText(text);
        item(row, column)->setTextAlignment(AlignmentOf(column));
    }
}

void FolderGrid::AddLimitBox(int row) {
    auto* box = new LimitBox(folders_[row].limit);
    box->setAccessibleName(Translate("Available(MB)"));
    setCellWidget(row, Available, box);
    // Tab steps from the grid through its boxes, row by row, before it leaves the grid.
    QWidget::setTabOrder(row == 0 ? static_cast<QWidget*>(this) : cellWidget(row - 1, Available), box);
    connect(box, &LimitBox::LimitChanged, this,
            [=, this](uint64_t limit) { folders_.at(row).limit = limit; });
    connect(box, &LimitBox::Entered, this, [=, this] { setCurrentCell(row, Available); });
    connect(box, &LimitBox::Refused, this,
            [this] { ShowMessage(this, Text::Warning, InvalidValue("Available(MB)").Message()); });
}

void FolderGrid::ToggleReadOnly(int row) {
    if (!Has(row))
        return;
    folders_[row].readOnly = !folders_[row].readOnly;
    ShowTexts(row);
}

}  // namespace kelvo
