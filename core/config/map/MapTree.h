#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <map>
#include <vector>

namespace kelvo {

// Icons have their places in this frame, over which the map's picture is stretched.
constexpr QSize kMapFrame{640, 480};

// Names a node for as long as its tree lives, whatever is added, moved or removed.
using MapId = int;
constexpr MapId kNoMap = -1;
constexpr MapId kRootMap = 0;

enum class IconKind {
    CameraUp,
    CameraDown,
    CameraLeft,
    CameraRight,
    CameraUpLeft,
    CameraDownLeft,
    CameraUpRight,
    CameraDownRight,
    Sensor,
    Shortcut,
    ChildMap,
};

struct PlacedIcon {
    static constexpr int kNoChannel = -1;
    static constexpr int kMaxInputs = 4;

    IconKind kind = IconKind::CameraLeft;
    QPoint position;  // of the caption's top-left corner
    int channel = kNoChannel;
    int input = 0;
    MapId link = kNoMap;  // the child map or shortcut node that a link stands for

    bool IsCamera() const { return kind < IconKind::Sensor; }
    bool IsLink() const { return kind > IconKind::Sensor; }
    // A camera that never got a channel is not stored.
    bool IsPlaced() const { return IsLink() || channel != kNoChannel; }
};

using MapCamList = std::vector<PlacedIcon>;

struct MapNode {
    QString name;
    QString picture;  // a plain file name, or empty
    MapCamList icons;
    MapId parent = kNoMap;
    std::vector<MapId> children;
    MapId target = kNoMap;  // the map that a shortcut opens

    bool IsShortcut() const { return target != kNoMap; }
};

// The maps of a site under one root. Its changes keep link icons and shortcuts in step with the nodes.
class MapTree {
public:
    static constexpr QPoint kMiddle{kMapFrame.width() / 2, kMapFrame.height() / 2};

    MapTree();

    bool Has(MapId id) const { return nodes_.contains(id); }
    const MapNode& operator[](MapId id) const { return nodes_.at(id); }
    MapNode& operator[](MapId id) { return nodes_.at(id); }

    // `top` and all below it, in pre-order.
    std::vector<MapId> Walk(MapId top = kRootMap) const;
    int Level(MapId id) const;
    // The node itself, or a shortcut's target.
    MapId Opens(MapId id) const;
    // A shortcut is always called after its target.
    QString Caption(MapId id) const;
    bool IsCameraPlaced(MapId map, int channel) const;

    // A node's place among its siblings on each level, to find it again in another tree.
    std::vector<int> PathOf(MapId id) const;
    // The deepest node on the path that exists.
    MapId Follow(const std::vector<int>& path) const;

    // Without a link icon.
    MapId AddNode(MapId parent, const QString& name);
    // Both put a link icon at `place` on the parent, unless that is the root.
    MapId AddMap(MapId parent, const QString& name, QPoint place = kMiddle);
    MapId AddShortcut(MapId parent, MapId target, QPoint place = kMiddle);

    bool CanMove(MapId id, MapId parent) const;
    // Makes it the last child, with a link icon in the middle of the parent.
    void Move(MapId id, MapId parent);
    // With all below it, and the shortcuts to any of these. The root only loses its children.
    void Remove(MapId id);
    // A link icon takes its node along.
    void RemoveIcon(MapId map, size_t index);
    void RemoveUnplacedIcons();

    // The file's last sensor list was of the older form, which names no inputs.
    bool sensorsWithoutInput = false;

private:
    void AddLinkIcon(MapId id, QPoint place);
    void Detach(MapId id);

    std::map<MapId, MapNode> nodes_;
    MapId nextId_ = kRootMap + 1;
};

}  // namespace kelvo
