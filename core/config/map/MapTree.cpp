#include "core/config/map/MapTree.h"

#include <algorithm>

#include "core/foundation/Texts.h"

namespace kelvo {

MapTree::MapTree() {
    nodes_[kRootMap].name = "Root";
}

std::vector<MapId> MapTree::Walk(MapId top) const {
    std::vector<MapId> order;
    for (std::vector<MapId> waiting{top}; !waiting.empty();) {
        order.push_back(waiting.back());
        waiting.pop_back();
        const std::vector<MapId>& children = nodes_.at(order.back()).children;
        waiting.insert(waiting.end(), children.rbegin(), children.rend());
    }
    return order;
}

int MapTree::Level(MapId id) const {
    return int(PathOf(id).size());
}

MapId MapTree::Opens(MapId id) const {
    const MapNode& node = nodes_.at(id);
    return node.IsShortcut() ? node.target : id;
}

QString MapTree::Caption(MapId id) const {
    const MapNode& node = nodes_.at(id);
    return node.IsShortcut() ? UiText(Text::LinkTo) + nodes_.at(node.target).name : node.name;
}

bool MapTree::IsCameraPlaced(MapId map, int channel) const {
    return std::ranges::any_of(nodes_.at(map).icons, [channel](const PlacedIcon& icon) {
        return icon.IsCamera() && icon.channel == channel;
    });
}

std::vector<int> MapTree::PathOf(MapId id) const {
    std::vector<int> path;
    for (; id != kRootMap; id = nodes_.at(id).parent) {
        const std::vector<MapId>& siblings = nodes_.at(nodes_.at(id).parent).children;
        path.push_back(int(std::ranges::find(siblings, id) - siblings.begin()));
    }
    std::ranges::reverse(path);
    return path;
}

MapId MapTree::Follow(const std::vector<int>& path) const {
    MapId id = kRootMap;
    for (const int place : path) {
        if (place >= std::ssize(nodes_.at(id).children))
            break;
        id = nodes_.at(id).children[place];
    }
    return id;
}

MapId MapTree::AddNode(MapId parent, const QString& name) {
    const MapId id = nextId_++;
    nodes_.at(parent).children.push_back(id);
    nodes_[id] = {.name = name, .parent = parent};
    return id;
}

MapId MapTree::AddMap(MapId parent, const QString& name, QPoint place) {
    const MapId id = AddNode(parent, name);
    AddLinkIcon(id, place);
    return id;
}

MapId MapTree::AddShortcut(MapId parent, MapId target, QPoint place) {
    const MapId id = AddNode(parent, {});
    nodes_.at(id).target = target;
    AddLinkIcon(id, place);
    return id;
}

bool MapTree::CanMove(MapId id, MapId parent) const {
    return !nodes_.at(id).IsShortcut() && !nodes_.at(parent).IsShortcut() &&
           std::ranges::count(Walk(id), parent) == 0;
}

void MapTree::Move(MapId id, MapId parent) {
    if (!CanMove(id, parent))
        return;
    Detach(id);
    nodes_.at(id).parent = parent;
    nodes_.at(parent).children.push_back(id);
    AddLinkIcon(id, kMiddle);
}

void MapTree::Remove(MapId id) {
    const auto isDangling = [this](const auto& entry) {
        return entry.second.IsShortcut() && !Has(entry.second.target);
    };
    while (id != kNoMap) {
        const std::vector<MapId> doomed = Walk(id);
        for (auto node = doomed.rbegin(); node != doomed.rend() && *node != kRootMap; ++node) {
            Detach(*node);
            nodes_.erase(*node);
        }
        const auto dangling = std::ranges::find_if(nodes_, isDangling);
        id = dangling == nodes_.end() ? kNoMap : dangling->first;
    }
}

void MapTree::RemoveIcon(MapId map, size_t index) {
    MapCamList& icons = nodes_.at(map).icons;
    if (icons.at(index).IsLink())
        Remove(icons[index].link);
    else
        icons.erase(icons.begin() + ptrdiff_t(index));
}

void MapTree::RemoveUnplacedIcons() {
    for (auto& [id, node] : nodes_)
        std::erase_if(node.icons, std::not_fn(&PlacedIcon::IsPlaced));
}

void MapTree::AddLinkIcon(MapId id, QPoint place) {
    const MapNode& node = nodes_.at(id);
    const IconKind kind = node.IsShortcut() ? IconKind::Shortcut : IconKind::ChildMap;
    if (node.parent != kRootMap)
        nodes_.at(node.parent).icons.push_back({.kind = kind, .position = place, .link = id});
}

void MapTree::Detach(MapId id) {
    MapNode& parent = nodes_.at(nodes_.at(id).parent);
    std::erase(parent.children, id);
    std::erase_if(parent.icons, [id](const PlacedIcon& icon) { return icon.link == id; });
}

}  // namespace kelvo
