#pragma once

#include <QRect>
#include <vector>

#include "core/config/SplitLayout.h"

namespace kelvo {

int PaneCountOf(const SplitLayoutEntry& layout);

// Where the panes of a layout lie in an area, in the order of a page's channels.
std::vector<QRect> PaneRects(const SplitLayoutEntry& layout, QSize area);

}  // namespace kelvo
