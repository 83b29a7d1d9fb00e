#pragma once

#include "core/config/PtzCommandSet.h"
#include "core/video/camera/CCamera.h"

namespace kelvo {

// A click, a wheel step or a patrol. A channel that uses custom commands sends its group's command in
// place of the operation, and nothing when the group has none.
void SendPtzOperation(CCamera& camera, const sys_camera_set& settings, const PtzCommandSet& commands,
                      PtzOperation operation);

// Sends nothing unless the camera is connected and the channel's group has a command of that name.
void SendCustomAction(CCamera& camera, const sys_camera_set& settings, const PtzCommandSet& commands,
                      const QString& action);

}  // namespace kelvo
