#pragma once

// The lists of the PTZ page.

#include <QGroupBox>

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/CameraTools.h"

namespace kelvo {

// False, and nothing is sent, while the selected channel's camera is not connected.
bool SendToHead(CameraEditSession& session, PtzOperation operation, const PtzArgument& argument = {});

// Recalls, stores and removes presets.
QGroupBox* PresetGroup(CameraEditSession& session);
// Ties the camera's alarm inputs to presets.
QGroupBox* AlarmPresetGroup(CameraEditSession& session);
// Chooses the channel's group of custom commands, and runs its commands.
QGroupBox* CustomCommandGroup(CameraEditSession& session, const CameraTools& tools);

}  // namespace kelvo
