#include "ui/emap/MapTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "ui/widgets/Icons.h"

namespace kelvo {
namespace {

constexpr int kIndent = 19;

MapId IdOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : kNoMap;
}

}  // namespace

MapTreeView::MapTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("MapTreeView");
    setHeaderHidden(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setIndentation(kIndent);
    setRootIsDecorated(false);
    setExpandsOnDoubleClick(false);
    setEditTriggers(NoEditTriggers);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);

    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit Chosen(IdOf(item)); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // Later, because whoever listens replaces the items.
        QTimer::singleShot(0, this,
                           [this, id = IdOf(item), name = item->text(0)] { emit Renamed(id, name); });
    });
}

void MapTreeView::SetTree(const MapTree& tree) {
    const QIcon rootIcon = LineIcon("home", palette());
    const QIcon mapIcon = LineIcon("map", palette());
    const QIcon shortcutIcon = LineIcon("login", palette());
    clear();
    items_.clear();
    for (const MapId id : tree.Walk()) {
        auto* item = items_[id] = new QTreeWidgetItem(QStringList(tree.Caption(id)));
        item->setData(0, Qt::UserRole, id);
        item->setIcon(0, id == kRootMap ? rootIcon : tree[id].IsShortcut() ? shortcutIcon : mapIcon);
        item->setFlags(item->flags().setFlag(Qt::ItemIsEditable, !tree[id].IsShortcut()));
        if (id != kRootMap)
            items_.at(tree[id].parent)->addChild(item);
    }
    addTopLevelItem(items_.at(kRootMap));
    expandAll();
}

void MapTreeView::Mark(MapId id) {
    setCurrentItem(items_.at(id), 0, QItemSelectionModel::ClearAndSelect);
}

MapId MapTreeView::NodeAt(QPoint point) const {
    return viewport()->rect().contains(point) ? IdOf(itemAt(point)) : kNoMap;
}

void MapTreeView::AllowRenaming() {
    setEditTriggers(EditKeyPressed | DoubleClicked);
}

void MapTreeView::keyPressEvent(QKeyEvent* event) {
    const bool chooses = event->key() == Qt::Key_Return || event->key() == Qt::Key_Space;
    if (chooses && currentItem() && state() != EditingState)
        emit Chosen(IdOf(currentItem()));
    else
        QTreeWidget::keyPressEvent(event);
}

}  // namespace kelvo
