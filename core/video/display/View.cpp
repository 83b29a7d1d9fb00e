#include "core/video/display/View.h"

#include <QMargins>
#include <cstdint>

namespace kelvo {
namespace {

constexpr QMargins kBorder(14, 10, 10, 4);

// One axis of a zoom: where its two edges fall in `length` pixels. An edge outside the reference
// stands for the picture's own edge.
std::pair<int, int> ZoomedSpan(int start, int extent, int reference, int length) {
    if (reference < 0)
        reference = length;
    const auto scaled = [&](int64_t edge, int fallback) {
        return edge < 0 || edge > reference ? fallback : static_cast<int>(edge * length / reference);
    };
    return {scaled(start, 0), scaled(int64_t{start} + extent, length)};
}

QRect Zoomed(QRect whole, const SourceRect& zoom) {
    if (whole.isEmpty() || zoom.reference.width() == 0 || zoom.reference.height() == 0)
        return whole;
    const auto [left, right] =
        ZoomedSpan(zoom.rect.x(), zoom.rect.width(), zoom.reference.width(), whole.width());
    const auto [top, bottom] =
        ZoomedSpan(zoom.rect.y(), zoom.rect.height(), zoom.reference.height(), whole.height());
    const QRect part(whole.x() + left, whole.y() + top, right - left, bottom - top);
    return part.isEmpty() ? whole : part;
}

QSize ShownSize(const View& view, QSize picture) {
    if (view.actualSize && picture.width() < view.area.width() && picture.height() < view.area.height())
        return picture;
    return view.keepAspect ? picture.scaled(view.area, Qt::KeepAspectRatio) : view.area;
}

}  // namespace

Placement Place(const View& view, QSize picture, bool borderCrop) {
    const QRect whole(QPoint(), picture);
    const QRect cropped = whole.marginsRemoved(kBorder);
    const QRect source = Zoomed(borderCrop && !cropped.isEmpty() ? cropped : whole, view.zoom);

    const QSize shown = ShownSize(view, picture);
    const QSize spare = view.area - shown;
    return {picture, source, QRect(QPoint(spare.width() / 2, spare.height() / 2), shown)};
}

}  // namespace kelvo
