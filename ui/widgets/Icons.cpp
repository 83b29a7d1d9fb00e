#include "ui/widgets/Icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include "core/platform/Files.h"

// Resources in a static library must be asked for, and from outside any namespace.
static void LinkIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace kelvo {

QIcon LineIcon(const QString& name, const QPalette& palette) {
    LinkIcons();
    const QByteArray drawing = ReadFile(":/icons/" + name + ".svg").value_or(QByteArray());
    QIcon icon;
    for (const auto& [mode, group] :
         {std::pair{QIcon::Normal, QPalette::Active}, {QIcon::Disabled, QPalette::Disabled}}) {
        QPixmap picture(48, 48);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        const QByteArray colour = palette.color(group, QPalette::ButtonText).name().toLatin1();
        QSvgRenderer(QByteArray(drawing).replace("currentColor", colour)).render(&painter);
        painter.end();
        icon.addPixmap(picture, mode);
    }
    return icon;
}

}  // namespace kelvo
