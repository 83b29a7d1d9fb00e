#pragma once

#include "ui/setup/camera/ChannelPreview.h"

namespace kelvo {

// The three areas in which the camera looks for motion, and their sensitivities.
QWidget* MotionPage(CameraEditSession& session, const CameraTools& tools);
// The three privacy masks.
QWidget* MaskPage(CameraEditSession& session, const CameraTools& tools);

}  // namespace kelvo
