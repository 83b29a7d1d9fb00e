#include "apps/teleview/LivePlacement.h"

namespace kelvo::teleview {

QPoint ClampLivePosition(QPoint proposed, QSize frame, QRect monitor, QRect primary) {
    const int w = frame.width();
    const int h = frame.height();
    const int screenWidth = primary.width();
    const int screenHeight = primary.height();
    const QPoint m = monitor.topLeft();
    const QPoint p = primary.topLeft();
    int x = std::max(proposed.x(), m.x());
    int y = std::max(proposed.y(), m.y());
    const auto keepBelow = [&](int bottom) { y = y + h > bottom ? bottom - h : y; };
    const auto keepLeftOf = [&](int right) { x = x + w > right ? right - w : x; };

    const bool onPrimary = p.x() <= m.x() && m.x() < p.x() + primary.width() && p.y() <= m.y() &&
                           m.y() < p.y() + primary.height();
    if (onPrimary) {
        keepBelow(screenHeight);
        keepLeftOf(screenWidth);
    } else if (m.x() > p.x() && m.y() >= p.y()) {
        keepBelow(screenHeight);
        keepLeftOf(screenWidth + m.x());
    } else if (m.x() >= p.x() && m.y() > p.y()) {
        keepBelow(screenHeight + m.y());
        keepLeftOf(screenWidth);
    } else if (m.x() < p.x() && m.y() >= p.y()) {
        keepBelow(screenHeight);
        x = std::min(x, -w);
    } else if (m.x() >= p.x() && m.y() < p.y()) {
        y = std::min(y, -h);
        keepLeftOf(screenWidth);
    } else if (m.x() <= p.x() && m.y() < p.y()) {
        y = std::min(y, -h);
        x = std::min(x, -w);
    }
    return {x, y};
}

}  // namespace kelvo::teleview
