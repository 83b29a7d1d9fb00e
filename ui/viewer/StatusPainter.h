#pragma once

#include <QPainter>

#include "core/video/display/OSDParam.h"
#include "ui/viewer/OutlinedText.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// Paints what a pane tells about its channel: the event text, the people counters and the lamps.
class StatusPainter {
public:
    void Paint(QPainter& painter, QRect area, const OSDParam& overlay, Lamps lamps,
               const ViewerOptions& options);

private:
    void PaintCounters(QPainter& painter, QRect area, const QString& counterText);

    OutlinedText inCount_;
    OutlinedText outCount_;
};

}  // namespace kelvo
