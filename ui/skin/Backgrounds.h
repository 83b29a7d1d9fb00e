#pragma once

#include <QImage>

#include "ui/skin/Placement.h"

namespace kelvo {

// Each of these puts pictures together for a window of `size`, and notes in `placement` the edges that
// the pictures give. Drawing ends at the first picture that is missing.

// Around video: main area; top, filler and corner of the right column; filler and left end of the bottom row.
QImage ComposeVideoBackground(const QList<QImage>& pieces, QSize size, Placement& placement);

// The set-up menu bar: left end, filler, right end.
QImage ComposeMenuBackground(const QList<QImage>& pieces, QSize size, Placement& placement);

}  // namespace kelvo
