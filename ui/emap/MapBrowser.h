#pragma once

#include "core/site/MapStore.h"
#include "ui/emap/MapTreeView.h"
#include "ui/emap/canvas/MapCanvas.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// What the viewer and the designer share: the tree of maps, and beside it the selected map with its name
// and its zoom controls. A node or a link leads to its map.
class MapBrowser : public QWidget {
    Q_OBJECT

public:
    // `besideName` stands at the end of the line over the map.
    explicit MapBrowser(MapStore& store, QWidget* besideName = nullptr, QWidget* parent = nullptr);

    const MapTree& Tree() const { return tree_; }
    MapId Selected() const { return selected_; }
    MapTreeView& TreeView() const { return *treeView_; }
    MapCanvas& Canvas() const { return *canvas_; }

    // Another tree, of which the map in the place of the selected one is shown.
    void SetTree(MapTree tree);
    // The view stays, unless the selected map goes: then the root is selected.
    void Edit(const std::function<void(MapTree&)>& edit);
    // Selects a map, or a shortcut's target, and reads its picture anew.
    void ShowMap(MapId id);

signals:
    // By SetTree: the ids of the old tree mean nothing any more.
    void TreeReplaced();
    void MapChosen();

private:
    void ShowName();
    void OpenLinksOnDoubleClick();

    MapStore& store_;
    MapTree tree_;
    MapId selected_ = kRootMap;
    int showings_ = 0;  // tells the picture that is wanted from earlier ones
    MapTreeView* const treeView_;
    TStaticText* const name_;
    MapCanvas* const canvas_;
};

}  // namespace kelvo
