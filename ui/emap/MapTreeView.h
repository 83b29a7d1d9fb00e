#pragma once

#include <QTreeWidget>

#include "core/config/map/MapTree.h"

namespace kelvo {

// Lists a map tree. It marks the map that it is told to, so that a node can be dragged without showing it.
class MapTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit MapTreeView(QWidget* parent = nullptr);

    // With all branches open.
    void SetTree(const MapTree& tree);
    void Mark(MapId id);
    // In the viewport's coordinates; kNoMap beside the nodes.
    MapId NodeAt(QPoint point) const;

    void AllowRenaming();
    void EditName(MapId id) { editItem(items_.at(id)); }

signals:
    void Chosen(kelvo::MapId id);
    void Renamed(kelvo::MapId id, const QString& name);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override {
        return QItemSelectionModel::NoUpdate;
    }
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::map<MapId, QTreeWidgetItem*> items_;
};

}  // namespace kelvo
