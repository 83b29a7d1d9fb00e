#pragma once

#include <QRect>
#include <optional>

namespace kelvo {

// Skins are laid out for this screen.
constexpr QSize kDesignSize{1024, 768};

// How one window's design places become places on the real screen.
struct Placement {
    // A window that does not grow scales its places.
    double scaleX = 1;
    double scaleY = 1;

    // One that grows moves what reaches beyond an edge, and leaves the rest.
    std::optional<QSize> growth;
    int columnEdge = -1;
    int rowEdge = 0;
    // Where the stretched middle of the right-hand column starts.
    int columnTop = -1;

    QPoint Place(QPoint design, QSize extent) const {
        if (!growth)
            return {int(design.x() * scaleX), int(design.y() * scaleY)};
        const bool movesRight = design.x() + extent.width() > columnEdge;
        const int bottom = design.y() + extent.height();
        const bool movesDown = movesRight ? bottom >= rowEdge : bottom > rowEdge;
        return design + QPoint(movesRight ? growth->width() : 0, movesDown ? growth->height() : 0);
    }
};

}  // namespace kelvo
