#include "core/site/PtzRouting.h"

namespace kelvo {
namespace {

void SendCommand(CCamera& camera, const QString& command) {
    if (!command.trimmed().isEmpty())
        camera.PTZControl(PtzOperation::Custom, command);
}

}  // namespace

void SendPtzOperation(CCamera& camera, const sys_camera_set& settings, const PtzCommandSet& commands,
                      PtzOperation operation) {
    if (settings.UsePTZ && commands.Group(settings.PTZType) && camera.QueryCapability5())
        SendCommand(camera, commands.CommandOfCode(settings.PTZType, int(operation)));
    else
        camera.PTZControl(operation);
}

void SendCustomAction(CCamera& camera, const sys_camera_set& settings, const PtzCommandSet& commands,
                      const QString& action) {
    if (camera.IsConnected())
        SendCommand(camera, commands.CommandOfCustomAction(settings.PTZType, action));
}

}  // namespace kelvo
