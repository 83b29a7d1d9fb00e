#include "ui/emap/designer/MapEditor.h"

#include "ui/emap/canvas/IconPictures.h"
#include "ui/emap/designer/MouseDrag.h"
#include "ui/emap/designer/TMapCamSet.h"
#include "ui/emap/designer/TMapTreeSet.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {
namespace {

constexpr int kDeepestEditableLevel = 36;
constexpr int kCursorSide = 25;

QStringList Numbered(const QString& prefix, int count) {
    QStringList captions;
    for (int number = 1; number <= count; ++number)
        captions << prefix + QString::number(number);
    return captions;
}

// A submenu with a tick at the present choice. It is disabled when it is empty.
void AddChoices(QMenu& menu, Text title, const QStringList& captions, int present,
                const std::function<void(int)>& choose) {
    QMenu* choices = menu.addMenu(UiText(title));
    choices->setEnabled(!captions.isEmpty());
    for (int index = 0; index < captions.size(); ++index) {
        QAction* action = choices->addAction(captions[index], std::bind_front(choose, index));
        action->setCheckable(index == present);
        action->setChecked(index == present);
    }
}

}  // namespace

MapEditor::MapEditor(Site& site, MapStore& store, MapBrowser& browser)
    : QObject(&browser), site_(site), store_(store), browser_(browser) {
    MapTreeView& nodes = browser.TreeView();
    nodes.AllowRenaming();
    nodes.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&nodes, &QWidget::customContextMenuRequested, this, &MapEditor::OpenNodeMenu);
    connect(&nodes, &MapTreeView::Renamed, this, &MapEditor::Rename);
    MakeNodesDraggable();
    connect(&browser.Canvas(), &MapCanvas::IconsChanged, this, [this] {
        for (size_t index = 0; Map_Tool_Design * icon : browser_.Canvas().Icons())
            ConnectIcon(icon, index++);
    });
}

void MapEditor::AddPaletteSource(QWidget* source, IconKind kind) {
    const auto accepts = [=, this](QPoint global) {
        const MapCanvas& canvas = browser_.Canvas();
        if (browser_.Selected() == kRootMap)
            return kind == IconKind::ChildMap && canvas.rect().contains(canvas.mapFromGlobal(global));
        return PlaceOnMap(global).has_value();
    };
    const QPixmap picture = IconPicture(kind, store_.ProgramFolder());
    source->setCursor(Qt::OpenHandCursor);
    auto* drag = new MouseDrag(source, accepts,
                               QCursor(picture.scaledToWidth(kCursorSide, Qt::SmoothTransformation), 0, 0));
    connect(drag, &MouseDrag::Dropped, this, [=, this](QPoint global) {
        const QPoint place = PlaceOnMap(global).value_or(QPoint());
        kind == IconKind::ChildMap ? AddMap(place) : AddIcon(kind, place);
    });
}

std::optional<QPoint> MapEditor::PlaceOnMap(QPoint global) const {
    const MapCanvas& canvas = browser_.Canvas();
    const QPoint point = canvas.mapFromGlobal(global);
    if (browser_.Selected() == kRootMap || !TakesChildren(browser_.Selected()) || !canvas.HasPicture() ||
        !canvas.View().ImageRect().contains(point))
        return std::nullopt;
    return canvas.View().DropPointToMap(point);
}

MapId MapEditor::NodeAt(QPoint global) const {
    return browser_.TreeView().NodeAt(browser_.TreeView().viewport()->mapFromGlobal(global));
}

bool MapEditor::TakesChildren(MapId map) const {
    return Tree().Level(map) <= kDeepestEditableLevel;
}

void MapEditor::AddIcon(IconKind kind, QPoint place) {
    const MapId map = browser_.Selected();
    auto* dialog = new TMapCamSet(site_, Tree(), map, {kind, place}, &browser_);
    Ask(dialog,
        [=, this] { browser_.Edit([&](MapTree& tree) { tree[map].icons.push_back(dialog->Icon()); }); });
}

void MapEditor::AddMap(QPoint place) {
    const MapId parent = browser_.Selected();
    auto* dialog = new TMapTreeSet(&browser_);
    for (const MapId id : Tree().Walk()) {
        if (parent != kRootMap && id != kRootMap && id != parent && !Tree()[id].IsShortcut())
            dialog->AddLinkChoice(Tree()[id].name, id);
    }
    Ask(dialog, [=, this] {
        MapId added = kNoMap;
        browser_.Edit([&](MapTree& tree) {
            const MapId target = dialog->GetChoice();
            added = target == kNoMap ? tree.AddMap(parent, dialog->GetNodeName(), place)
                                     : tree.AddShortcut(parent, target, place);
        });
        SetNodePicture(added, dialog->GetPicturePath());
    });
}

// The set-up can be closed under the dialog, when its user loses the right: the answer then fits no tree.
void MapEditor::Ask(QDialog* dialog, const std::function<void()>& apply) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto answered = connect(dialog, &QDialog::finished, this, apply);
    connect(&browser_, &MapBrowser::TreeReplaced, dialog, [=] {
        disconnect(answered);
        dialog->reject();
    });
    dialog->setModal(true);
    dialog->show();
}

void MapEditor::SetNodePicture(MapId map, const QString& path) {
    const auto give = [=, this](const Status& copied, const QString& name) {
        if (!copied)
            return PostMessage(&browser_, Text::Error, copied.Message());
        if (!Tree().Has(map))
            return;
        browser_.Edit([&](MapTree& tree) { tree[map].picture = name; });
        if (Tree()[browser_.Selected()].picture == name)
            browser_.ShowMap(browser_.Selected());
    };
    store_.ImportPicture(path, WhileAlive(this, give));
}

// Within the tree a node moves; on the map it leaves a shortcut.
void MapEditor::MakeNodesDraggable() {
    auto* drag =
        new MouseDrag(browser_.TreeView().viewport(), std::bind_front(&MapEditor::AcceptsNode, this));
    connect(drag, &MouseDrag::Started, this,
            [this](QPoint point) { dragged_ = browser_.TreeView().NodeAt(point); });
    connect(drag, &MouseDrag::Dropped, this, &MapEditor::DropNode);
}

bool MapEditor::AcceptsNode(QPoint global) const {
    if (!Tree().Has(dragged_) || Tree()[dragged_].IsShortcut())
        return false;
    if (const MapId parent = NodeAt(global); parent != kNoMap)
        return Tree().CanMove(dragged_, parent) && TakesChildren(parent);
    return dragged_ != browser_.Selected() && PlaceOnMap(global);
}

void MapEditor::DropNode(QPoint global) {
    if (const std::optional<QPoint> place = PlaceOnMap(global))
        return browser_.Edit([&](MapTree& tree) { tree.AddShortcut(browser_.Selected(), dragged_, *place); });
    const MapId parent = NodeAt(global);
    browser_.Edit([&](MapTree& tree) { tree.Move(dragged_, parent); });
    browser_.ShowMap(parent);
}

void MapEditor::Rename(MapId id, const QString& name) {
    browser_.Edit([&](MapTree& tree) {
        if (tree.Has(id) && !name.isEmpty())
            tree[id].name = name;
    });
}

void MapEditor::OpenNodeMenu(QPoint point) {
    MapTreeView& nodes = browser_.TreeView();
    const MapId id = nodes.NodeAt(point);
    if (id == kNoMap)
        return;
    browser_.ShowMap(id);
    if (Tree()[id].IsShortcut())
        return;

    const auto selectPicture = [=, this] {
        if (const QString path = AskForMapPicture(&browser_); !path.isEmpty())
            SetNodePicture(id, path);
    };
    const auto remove = [=, this] { browser_.Edit([id](MapTree& tree) { tree.Remove(id); }); };
    QMenu* menu = NewMenu("AddNodePopupMenu");
    menu->addAction(UiText(Text::SelectMap), selectPicture)->setEnabled(id != kRootMap);
    menu->addAction(UiText(Text::EditName), [&nodes, id] { nodes.EditName(id); });
    menu->addAction(UiText(Text::AddMap), [this] { AddMap(MapTree::kMiddle); })
        ->setEnabled(TakesChildren(id));
    menu->addAction(UiText(Text::MapDelete), remove)->setEnabled(id != kRootMap);
    menu->popup(nodes.viewport()->mapToGlobal(point));
}

void MapEditor::ConnectIcon(Map_Tool_Design* widget, size_t index) {
    MapCanvas& canvas = browser_.Canvas();
    auto* drag = new MouseDrag(widget, [this](QPoint global) { return PlaceOnMap(global).has_value(); });
    connect(drag, &MouseDrag::Moved, widget,
            [&canvas, widget](QPoint global) { widget->move(canvas.mapFromGlobal(global)); });
    connect(drag, &MouseDrag::Cancelled, &canvas, &MapCanvas::PlaceIcons);
    connect(drag, &MouseDrag::Dropped, this, [=, this](QPoint global) {
        EditIcon(index, [&](PlacedIcon& icon) { icon.position = *PlaceOnMap(global); });
    });
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [=, this](QPoint point) { OpenIconMenu(index, widget->mapToGlobal(point)); });
}

void MapEditor::OpenIconMenu(size_t index, QPoint global) {
    const PlacedIcon& icon = Tree()[browser_.Selected()].icons.at(index);
    QMenu* menu = NewMenu("ToolSetupMenu");
    AddChoices(*menu, Text::SelectCamera, Numbered({}, icon.IsLink() ? 0 : site_.ChannelCount()),
               icon.channel, std::bind_front(&MapEditor::SetChannel, this, index));
    if (icon.kind != IconKind::Sensor) {
        AddChoices(*menu, Text::SelectDirection, icon.IsLink() ? QStringList() : DirectionNames(),
                   int(icon.kind), [=, this](int kind) {
                       EditIcon(index, [=](PlacedIcon& camera) { camera.kind = IconKind(kind); });
                   });
    }
    if (!icon.IsCamera()) {
        AddChoices(
            *menu, Text::SelectDINo, Numbered("DI ", SensorInputCount(site_, icon.channel)), icon.input,
            [=, this](int input) { EditIcon(index, [=](PlacedIcon& sensor) { sensor.input = input; }); });
    }
    menu->addAction(UiText(Text::MapDelete), [=, this] {
        browser_.Edit([&](MapTree& tree) { tree.RemoveIcon(browser_.Selected(), index); });
    });
    menu->popup(global);
}

void MapEditor::SetChannel(size_t index, int channel) {
    const PlacedIcon& present = Tree()[browser_.Selected()].icons.at(index);
    if (channel == present.channel ||
        (present.IsCamera() && !CheckCameraFree(&browser_, Tree(), browser_.Selected(), channel)))
        return;
    EditIcon(index, [channel](PlacedIcon& icon) {
        icon.channel = channel;
        icon.input = 0;
    });
}

void MapEditor::EditIcon(size_t index, const std::function<void(PlacedIcon&)>& edit) {
    browser_.Edit([&](MapTree& tree) { edit(tree[browser_.Selected()].icons.at(index)); });
}

// It closes when another map shows, to which its entries would not apply.
QMenu* MapEditor::NewMenu(const char* objectName) const {
    auto* menu = Named<QMenu>(objectName, &browser_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(&browser_, &MapBrowser::MapChosen, menu, &QMenu::close);
    return menu;
}

}  // namespace kelvo
