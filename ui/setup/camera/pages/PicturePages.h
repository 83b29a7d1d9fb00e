#pragma once

#include "ui/setup/camera/ChannelPreview.h"

namespace kelvo {

// Brightness, contrast, saturation and hue.
QWidget* ImagePage(CameraEditSession& session, const CameraTools& tools);
// The options of the camera's sensor.
QWidget* CcdPage(CameraEditSession& session, const CameraTools& tools);

}  // namespace kelvo
