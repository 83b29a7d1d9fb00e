#include "ui/live/panes/PaneLayout.h"

#include <span>

namespace kelvo {
namespace {

// The layouts with one large pane lie on a raster of four by four cells.
constexpr int kRaster = 4;

struct Cells {
    int column, row, span = 1;
};

constexpr Cells kEightPanes[] = {{0, 0, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}};
constexpr Cells kThirteenPanes[] = {{1, 1, 2}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1},
                                    {0, 2},    {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};

std::span<const Cells> RasterOf(SplitKind kind) {
    if (kind == SplitKind::Split8)
        return kEightPanes;
    if (kind == SplitKind::Split13)
        return kThirteenPanes;
    return {};
}

// The last column and row take what the division leaves.
QRect OnRaster(Cells cells, QSize area) {
    const auto line = [](int index, int length) {
        return index == kRaster ? length : length / kRaster * index;
    };
    return {QPoint(line(cells.column, area.width()), line(cells.row, area.height())),
            QPoint(line(cells.column + cells.span, area.width()) - 1,
                   line(cells.row + cells.span, area.height()) - 1)};
}

}  // namespace

int PaneCountOf(const SplitLayoutEntry& layout) {
    const auto raster = RasterOf(layout.Kind);
    return raster.empty() ? std::max(layout.Cols, 0) * std::max(layout.Rows, 0) : int(raster.size());
}

std::vector<QRect> PaneRects(const SplitLayoutEntry& layout, QSize area) {
    const auto raster = RasterOf(layout.Kind);
    std::vector<QRect> rects;
    for (int index = 0; index < PaneCountOf(layout); ++index) {
        if (!raster.empty()) {
            rects.push_back(OnRaster(raster[index], area));
            continue;
        }
        const QSize pane(area.width() / layout.Cols, area.height() / layout.Rows);
        rects.emplace_back(QPoint(index % layout.Cols * pane.width(), index / layout.Cols * pane.height()),
                           pane);
    }
    return rects;
}

}  // namespace kelvo
