#include "ui/skin/Backgrounds.h"

#include <QPainter>

namespace kelvo {
namespace {

QSize SizeOf(const QList<QImage>& pieces, int index, QSize whenMissing) {
    return pieces.value(index).isNull() ? whenMissing : pieces[index].size();
}

QImage Compose(const QList<QImage>& pieces, const QList<QRect>& areas, QSize size) {
    QImage background(size, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::transparent);
    QPainter painter(&background);
    for (int i = 0; i < areas.size() && !pieces.value(i).isNull(); ++i)
        painter.drawImage(areas[i], pieces[i]);
    painter.end();
    return background;
}

}  // namespace

QImage ComposeVideoBackground(const QList<QImage>& pieces, QSize size, Placement& placement) {
    const QSize column = SizeOf(pieces, 1, {144, 388});
    const QSize corner = SizeOf(pieces, 3, {170, 132});
    const QSize row = SizeOf(pieces, 5, {840, 129});
    placement.columnTop = column.height();
    placement.columnEdge = row.width();

    const int columnLeft = size.width() - column.width();
    const int rowTop = size.height() - row.height();
    const QPoint cornerAt(size.width() - corner.width(), size.height() - corner.height());
    return Compose(pieces,
                   {{0, 0, columnLeft, rowTop},
                    {QPoint(columnLeft, 0), column},
                    {columnLeft, column.height(), column.width(), cornerAt.y() - column.height()},
                    {cornerAt, corner},
                    {row.width(), rowTop, cornerAt.x() - row.width(), row.height()},
                    {QPoint(0, rowTop), row}},
                   size);
}

QImage ComposeMenuBackground(const QList<QImage>& pieces, QSize size, Placement& placement) {
    const int left = SizeOf(pieces, 0, {520, 0}).width();
    const int filler = size.width() - kDesignSize.width();
    if (std::ranges::none_of(pieces, &QImage::isNull)) {
        placement.growth = QSize(filler, 0);
        placement.columnEdge = left;
    }
    return Compose(pieces,
                   {{0, 0, left, size.height()},
                    {left, 0, filler, size.height()},
                    {left + filler, 0, size.width() - left - filler, size.height()}},
                   size);
}

}  // namespace kelvo
