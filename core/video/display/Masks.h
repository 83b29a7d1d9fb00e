#pragma once

#include <QRect>
#include <vector>

#include "core/config/CameraSettings.h"

namespace kelvo {

// The pixels of a picture that the masks hide, clipped to it. A mask ends before the column of its
// right edge and the row of its bottom edge.
std::vector<QRect> MaskRects(const PrivacyMasks& masks, QSize picture);

}  // namespace kelvo
