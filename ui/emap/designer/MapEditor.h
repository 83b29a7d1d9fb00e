#pragma once

#include <QDialog>
#include <QMenu>

#include "core/site/Site.h"
#include "ui/emap/MapBrowser.h"

namespace kelvo {

// Makes a browser's tree editable: by dragging nodes, icons and the palette's pictures, and by the menus of
// nodes and icons. The browser owns it.
class MapEditor : public QObject {
    Q_OBJECT

public:
    MapEditor(Site& site, MapStore& store, MapBrowser& browser);

    // Dragging `source` onto the map places a camera, a sensor, or with ChildMap a map or a shortcut.
    void AddPaletteSource(QWidget* source, IconKind kind);

private:
    const MapTree& Tree() const { return browser_.Tree(); }
    // Where on the selected map an icon dropped at this place of the screen belongs.
    std::optional<QPoint> PlaceOnMap(QPoint global) const;
    MapId NodeAt(QPoint global) const;
    bool TakesChildren(MapId map) const;

    void AddIcon(IconKind kind, QPoint place);
    void AddMap(QPoint place);
    void Ask(QDialog* dialog, const std::function<void()>& apply);
    void SetNodePicture(MapId map, const QString& path);

    void MakeNodesDraggable();
    bool AcceptsNode(QPoint global) const;
    void DropNode(QPoint global);
    void Rename(MapId id, const QString& name);
    void OpenNodeMenu(QPoint point);

    void ConnectIcon(Map_Tool_Design* widget, size_t index);
    void OpenIconMenu(size_t index, QPoint global);
    void SetChannel(size_t index, int channel);
    void EditIcon(size_t index, const std::function<void(PlacedIcon&)>& edit);

    QMenu* NewMenu(const char* objectName) const;

    Site& site_;
    MapStore& store_;
    MapBrowser& browser_;
    MapId dragged_ = kNoMap;
};

}  // namespace kelvo
