#include "ui/viewer/ViewerOptions.h"

namespace kelvo {
namespace {

Corner CornerOfDigit(int digit, Corner fallback) {
    constexpr Corner kCorners[] = {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight,
                                   Corner::TopLeft};
    return digit < std::ssize(kCorners) ? kCorners[digit] : fallback;
}

}  // namespace

TextCorners TextCorners::FromCode(int code) {
    const TextCorners defaults;
    if (code < 100 || code > 999)
        return defaults;
    return {CornerOfDigit(code / 100, defaults.caption), CornerOfDigit(code / 10 % 10, defaults.time),
            CornerOfDigit(code % 10, defaults.status)};
}

int TextCorners::Code() const {
    const auto digit = [](Corner corner) { return corner == Corner::TopLeft ? 4 : int(corner); };
    return 100 * digit(caption) + 10 * digit(time) + digit(status);
}

QFont ViewerOptions::TextFont() const {
    constexpr int kDefaultPointSize = 9;
    QFont plain;
    plain.setPointSize(kDefaultPointSize);
    return font.value_or(plain);
}

QRect InCorner(QSize size, QRect area, Corner corner) {
    constexpr int kMargin = 4;
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    const QSize spare = area.size() - size;
    const QPoint offset(left ? kMargin : spare.width() - kMargin, top ? kMargin : spare.height() - kMargin);
    return {area.topLeft() + offset, size};
}

}  // namespace kelvo
