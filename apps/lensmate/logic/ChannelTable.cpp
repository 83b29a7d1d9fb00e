#include "apps/lensmate/logic/ChannelTable.h"

#include <QMimeData>
#include <variant>

#include "apps/lensmate/logic/FoundCameras.h"

namespace kelvo::lensmate {
namespace {

using Camera = sys_camera_set;
using Setting = std::variant<bool Camera::*, int Camera::*, QString Camera::*, CameraKind Camera::*>;

const Setting kSettings[ChannelTable::kColumnCount] = {
    &Camera::EnableCam,      &Camera::CameraType,  &Camera::Tag,      &Camera::IP,
    &Camera::HttpPort,       &Camera::VideoStream, &Camera::Account,  &Camera::Password,
    &Camera::PlayIFrameOnly, &Camera::ShowTag,     &Camera::ShowTime, &Camera::ShowDate,
    &Camera::RecAudio,
};

constexpr int kDefaultPort = 80;

QVariant Get(const Camera& camera, int column) {
    const auto get = [&]<class T>(T Camera::*setting) {
        if constexpr (std::is_enum_v<T>)
            return QVariant(int(camera.*setting));
        else
            return QVariant(camera.*setting);
    };
    return std::visit(get, kSettings[column]);
}

void Set(Camera& camera, int column, const QVariant& value) {
    const auto set = [&]<class T>(T Camera::*setting) {
        if constexpr (std::is_enum_v<T>)
            camera.*setting = T(value.toInt());
        else
            camera.*setting = value.value<T>();
    };
    std::visit(set, kSettings[column]);
}

}  // namespace

void ChannelTable::SetCameras(CameraList cameras) {
    beginResetModel();
    cameras_ = std::move(cameras);
    endResetModel();
}

bool ChannelTable::IsSwitch(int column) {
    return column >= 0 && std::holds_alternative<bool Camera::*>(kSettings[column]);
}

QStringList ChannelTable::Choices(int column) const {
    if (column == Type)
        return {captions_[Caption::Normal], captions_[Caption::Attached]};
    QStringList streams;
    for (int stream = 1; column == Video && stream <= kVideoStreams; ++stream)
        streams << QString::number(stream);
    return streams;
}

void ChannelTable::Toggle(const QModelIndex& cell) {
    if (IsSwitch(cell.column()))
        setData(cell, !cell.data(Qt::EditRole).toBool());
}

void ChannelTable::FillDown(int column) {
    for (int row = 1; row < rowCount(); ++row)
        setData(index(row, column), Get(cameras_.front(), column));
}

void ChannelTable::SetDefaults() {
    for (int row = 0; row < rowCount(); ++row) {
        const Camera defaults{.Tag = QString("Ch%1").arg(row + 1), .ShowTag = false};
        for (int column = 0; column < kColumnCount; ++column)
            setData(index(row, column), Get(defaults, column));
    }
}

QVariant ChannelTable::data(const QModelIndex& cell, int role) const {
    const int column = cell.column();
    const QVariant value = Get(cameras_[cell.row()], column);
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::TextAlignmentRole && IsSwitch(column))
        return Qt::AlignCenter;
    if (role != Qt::DisplayRole)
        return {};
    if (IsSwitch(column))
        return captions_[value.toBool() ? Caption::Yes : Caption::No];
    if (column == Password)
        return QString(value.toString().size(), '*');
    if (column == Type || column == Video)
        return Choices(column).value(value.toInt(), QString::number(value.toLongLong() + 1));
    return value.toString();
}

bool ChannelTable::setData(const QModelIndex& cell, const QVariant& value, int) {
    bool isNumber = true;
    if (cell.column() == Port)
        value.toInt(&isNumber);
    Set(cameras_[cell.row()], cell.column(), isNumber ? value : kDefaultPort);
    emit dataChanged(cell, cell);
    return true;
}

QVariant ChannelTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? captions_.ColumnTitle(section)
                                         : captions_[Caption::ChannelColumn] + QString::number(section + 1);
}

Qt::ItemFlags ChannelTable::flags(const QModelIndex& cell) const {
    if (!cell.isValid())
        return {};
    const Qt::ItemFlags common = QAbstractTableModel::flags(cell) | Qt::ItemIsDropEnabled;
    return IsSwitch(cell.column()) ? common : common | Qt::ItemIsEditable;
}

QStringList ChannelTable::mimeTypes() const {
    return {FoundCameras::kDragFormat};
}

bool ChannelTable::dropMimeData(const QMimeData* drag, Qt::DropAction, int, int, const QModelIndex& cell) {
    const QStringList lines = QString(drag->data(FoundCameras::kDragFormat)).split('\n', Qt::SkipEmptyParts);
    for (int i = 0; cell.isValid() && i < lines.size() && cell.row() + i < rowCount(); ++i) {
        const int row = cell.row() + i;
        setData(index(row, Enable), true);
        setData(index(row, Address), lines[i].section(' ', 0, 0));
        setData(index(row, Port), lines[i].section(' ', 1));
    }
    return cell.isValid();
}

}  // namespace kelvo::lensmate
