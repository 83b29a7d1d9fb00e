#include "tools/demo/FloorPlan.h"

#include <QBuffer>
#include <QPainter>

#include "core/config/map/MapFolder.h"

namespace kelvo {
namespace {

constexpr int kPictureScale = 2;
constexpr QColor kGrass(0xDD, 0xEB, 0xD9);
constexpr QColor kRoad(0xCB, 0xD1, 0xDA);
constexpr QColor kPaving(0xEC, 0xE7, 0xDC);
constexpr QColor kFloor(0xFB, 0xFC, 0xFD);
constexpr QColor kWall(0x5B, 0x65, 0x75);

struct Area {
    const char* name;
    QRect rect;
    QColor colour = kFloor;  // a floor has walls
};

constexpr Area kSite[] = {
    {"North Street", {0, 0, 640, 70}, kRoad},  {"Back Lane", {0, 420, 640, 60}, kRoad},
    {"Bus Stop", {470, 70, 150, 60}, kPaving}, {"Market Square", {20, 90, 160, 160}, kPaving},
    {"Car Park", {20, 270, 160, 150}, kRoad},  {"Yard", {470, 190, 150, 230}, kPaving},
    {"Building", {210, 130, 260, 250}},
};

constexpr Area kBuilding[] = {
    {"Office", {40, 40, 180, 150}},        {"Hall", {220, 40, 200, 150}},
    {"Canteen", {420, 40, 180, 150}},      {"Warehouse", {40, 190, 380, 250}},
    {"Loading Bay", {420, 190, 180, 250}},
};

QByteArray Draw(std::span<const Area> areas) {
    QImage picture(kMapFrame * kPictureScale, QImage::Format_RGB32);
    picture.fill(kGrass);
    QPainter painter(&picture);
    painter.scale(kPictureScale, kPictureScale);
    painter.setFont(QFont("Inter", 10));
    painter.setPen(QPen(kWall, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const Area& area : areas) {
        painter.fillRect(area.rect, area.colour);
        painter.drawText(area.rect, Qt::AlignCenter, area.name);
        if (area.colour == kFloor)
            painter.drawRect(area.rect);
    }
    painter.end();
    QBuffer file;
    picture.save(&file, "PNG");
    return file.data();
}

}  // namespace

Status WriteFloorPlan(const QString& folder) {
    using enum IconKind;
    MapTree tree;
    const MapId site = tree.AddMap(kRootMap, "Site");
    tree[site].picture = "Site.png";
    tree[site].icons = {
        {CameraDown, {324, 78}, 0},     {CameraUpRight, {28, 368}, 1}, {CameraRight, {60, 12}, 3},
        {CameraDownRight, {28, 96}, 4}, {CameraLeft, {584, 78}, 5},    {CameraUpLeft, {580, 368}, 6},
        {CameraLeft, {500, 428}, 8},
    };
    const MapId building = tree.AddMap(site, "Building", {316, 280});
    tree[building].picture = "Building.png";
    tree[building].icons = {
        {CameraUpLeft, {560, 386}, 2}, {Sensor, {540, 204}, 2}, {CameraDownRight, {50, 200}, 7}};
    tree.AddShortcut(building, site, {290, 50});

    const MapFolder maps(folder);
    if (Status saved = maps.SavePicture(tree[site].picture, Draw(kSite)); !saved)
        return saved;
    if (Status saved = maps.SavePicture(tree[building].picture, Draw(kBuilding)); !saved)
        return saved;
    return maps.SaveTree(tree);
}

}  // namespace kelvo
