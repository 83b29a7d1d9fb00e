#pragma once

#include "core/config/CameraSettings.h"
#include "core/config/files/SettingsFolder.h"

namespace kelvo {

// DetectConfig.ini: the `Detections` and `AlarmActions` of all channels.

// A missing file gives none; sections and actions that make no sense are skipped.
void LoadDetectFile(const SettingsFolder& folder, CameraList& cameras);
Status SaveDetectFile(const SettingsFolder& folder, const CameraList& cameras);

}  // namespace kelvo
