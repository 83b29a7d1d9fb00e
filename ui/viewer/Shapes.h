#pragma once

#include <QPainter>

#include "core/video/display/OSDParam.h"
#include "core/video/display/View.h"

namespace kelvo {

// A frame of `thickness` pixels that lies `inset` pixels inside `rect`.
void DrawFrame(QPainter& painter, QRect rect, int thickness, QColor colour, int inset = 0);

// The zones, lines and marker of `overlay`, over the part of the picture that `placement` shows.
void DrawShapes(QPainter& painter, const OSDParam& overlay, const Placement& placement);

}  // namespace kelvo
