#include "apps/lensmate/logic/FoundCameras.h"

#include <QMimeData>
#include <set>

namespace kelvo::lensmate {
namespace {

enum Column { kName, kAddress, kMac };

// Whoever is on the network can send replies.
constexpr int kMostCameras = 4096;

Bytes SortKey(const camera_list& camera, int column) {
    return column == kName      ? Bytes(camera.name)
           : column == kAddress ? Bytes(camera.address)
                                : Bytes(camera.mac);
}

}  // namespace

void FoundCameras::Add(const camera_list& camera) {
    if (cameras_.contains(camera) || cameras_.size() >= kMostCameras)
        return;
    beginInsertRows({}, rowCount(), rowCount());
    cameras_ << camera;
    endInsertRows();
}

void FoundCameras::Clear() {
    beginResetModel();
    cameras_.clear();
    endResetModel();
}

QVariant FoundCameras::data(const QModelIndex& cell, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    const camera_list& camera = At(cell.row());
    return cell.column() == kName      ? camera.Name()
           : cell.column() == kAddress ? camera.Address()
                                       : camera.Mac();
}

QVariant FoundCameras::headerData(int section, Qt::Orientation orientation, int role) const {
    return role == Qt::DisplayRole && orientation == Qt::Horizontal ? headings_[section] : QVariant();
}

Qt::ItemFlags FoundCameras::flags(const QModelIndex& cell) const {
    return QAbstractTableModel::flags(cell) | Qt::ItemIsDragEnabled;
}

void FoundCameras::sort(int column, Qt::SortOrder order) {
    if (column < 0)
        return;
    beginResetModel();
    std::ranges::stable_sort(cameras_, [&](const camera_list& a, const camera_list& b) {
        const bool ascending = order == Qt::AscendingOrder;
        return std::ranges::lexicographical_compare(SortKey(ascending ? a : b, column),
                                                    SortKey(ascending ? b : a, column));
    });
    endResetModel();
}

QMimeData* FoundCameras::mimeData(const QModelIndexList& cells) const {
    std::set<int> rows;
    for (const QModelIndex& cell : cells)
        rows.insert(cell.row());
    QStringList lines;
    for (const int row : rows)
        lines << At(row).Address() + ' ' + QString::number(At(row).port);
    auto* drag = new QMimeData;
    drag->setData(kDragFormat, lines.join('\n').toLatin1());
    return drag;
}

}  // namespace kelvo::lensmate
