#pragma once

#include <QRect>

namespace kelvo::teleview {

// Where a framed live window may stand, from the place proposed for its frame. It stays on `monitor`,
// measured against the primary monitor, whose size stands for the screen's: on the primary monitor and
// on one to its right or below it, its far edges stay within one screen's size of the monitor; on one
// to the left or above, it keeps clear of the primary monitor.
QPoint ClampLivePosition(QPoint proposed, QSize frame, QRect monitor, QRect primary);

}  // namespace kelvo::teleview
