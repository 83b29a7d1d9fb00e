#include "core/video/display/Masks.h"

#include <algorithm>

namespace kelvo {

std::vector<QRect> MaskRects(const PrivacyMasks& masks, QSize picture) {
    const auto x = [&](int grid) {
        return std::clamp(grid, 0, kReferenceWidth) * picture.width() / kReferenceWidth;
    };
    const auto y = [&](int grid) {
        return std::clamp(grid, 0, kReferenceHeight) * picture.height() / kReferenceHeight;
    };
    std::vector<QRect> rects;
    for (const auto& [enabled, edges] : masks) {
        const QRect rect(QPoint(x(edges.Left), y(edges.Top)),
                         QPoint(x(edges.Right) - 1, y(edges.Bottom) - 1));
        if (enabled && rect.width() > 0 && rect.height() > 0)
            rects.push_back(rect & QRect(QPoint(), picture));
    }
    return rects;
}

}  // namespace kelvo
