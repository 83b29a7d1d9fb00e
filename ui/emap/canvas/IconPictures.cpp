#include "ui/emap/canvas/IconPictures.h"

#include <QPainter>
#include <QPixmapCache>

#include "core/foundation/Texts.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr QRect kDisc{0, 0, 50, 50};
constexpr QRect kSymbol{-17, -17, 34, 34};
constexpr QColor kSensorColour(0xE8, 0x9B, 0x1C);
constexpr QColor kMapColour(0x2F, 0x9E, 0x6B);

// By IconKind.
constexpr struct Look {
    const char* file;
    int degrees = 0;
    const char* symbol = "camera";
    QColor colour = colours::kAccent;
} kLooks[] = {
    {"SelectCamera_UP.bmp", 270},
    {"SelectCamera_DOWN.bmp", 90},
    {"SelectCamera_LEFT.bmp", 180},
    {"SelectCamera_RIGHT.bmp", 0},
    {"SelectCamera_LU.bmp", 225},
    {"SelectCamera_LD.bmp", 135},
    {"SelectCamera_RU.bmp", 315},
    {"SelectCamera_RD.bmp", 45},
    {"Sensor.bmp", 0, "alarm", kSensorColour},
    {"Map_LINK.bmp", 0, "login", kMapColour},
    {"Map_ICO.bmp", 0, "map", kMapColour},
};

QPixmap Draw(const Look& look) {
    QPalette white;
    white.setColor(QPalette::ButtonText, Qt::white);
    QPixmap picture(kDisc.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawEllipse(kDisc);
    painter.translate(QRectF(kDisc).center());
    painter.rotate(look.degrees);
    LineIcon(look.symbol, white).paint(&painter, kSymbol);
    return picture;
}

}  // namespace

QPixmap IconPicture(IconKind kind, const QString& programFolder) {
    const Look& look = kLooks[int(kind)];
    const QString path = programFolder + "/Resource/" + look.file;
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture = QFile::exists(path) ? QPixmap(path) : Draw(look);
        QPixmapCache::insert(path, picture);
    }
    return picture;
}

QStringList DirectionNames() {
    QStringList names;
    for (const Text name : {Text::MapUp, Text::MapDown, Text::MapLeft, Text::MapRight, Text::MapLeftUp,
                            Text::MapLeftDown, Text::MapRightUp, Text::MapRightDown})
        names << UiText(name);
    return names;
}

}  // namespace kelvo
