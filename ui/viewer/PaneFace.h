#pragma once

#include "core/video/display/CDDrawer.h"
#include "ui/viewer/PaneTexts.h"
#include "ui/viewer/StatusPainter.h"
#include "ui/viewer/ZoomRegion.h"

namespace kelvo {

// All that a pane shows at one moment.
struct PaneState {
    ShownPicture picture;
    PaneTexts texts;
    OSDParam overlay;
    Lamps lamps;
    bool showStatus = true;  // event text, counters and lamps
    bool selected = false;
    std::optional<QColor> eventFrame;
    // Either of these two is drawn instead of everything else over the picture.
    std::optional<QRect> highlight;
    std::optional<ZoomRegion> zoomFrame;
};

// Paints a pane: the picture, and everything over it.
class PaneFace {
public:
    void Paint(QPainter& painter, QRect area, const PaneState& state, const ViewerOptions& options);

private:
    void PaintOverlays(QPainter& painter, const Placement& placement, const PaneState& state,
                       const ViewerOptions& options);
    void PaintZoomFrame(QPainter& painter, QRect area, const ZoomRegion& zoom, const ViewerOptions& options);

    TextPainter texts_;
    StatusPainter status_;
    OutlinedText percentage_;
};

// Where the picture lies in a pane, in the pane's own units instead of device pixels.
QRect PictureArea(const ShownPicture& picture, qreal pixelRatio);

}  // namespace kelvo
