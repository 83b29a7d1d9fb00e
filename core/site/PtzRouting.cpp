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
    // A move in the camera's own protocol takes the head as any other move does.
    if (settings.UsePTZ && commands.Group(settings.PTZType) && camera.QueryCapability5()) {
        if (const QString command = commands.CommandOfCode(settings.PTZType, int(operation));
            !command.trimmed().isEmpty())
            camera.PTZCommandFor(operation, command);
    } else {
        camera.PTZControl(operation);
    }
}

void SendCustomAction(CCamera& camera, const sys_camera_set& settings, const PtzCommandSet& commands,
                      const QString& action) {
    if (camera.IsConnected())
        SendCommand(camera, commands.CommandOfCustomAction(settings.PTZType, action));
}

}  // namespace kelvo
