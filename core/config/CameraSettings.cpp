#include "core/config/CameraSettings.h"

namespace kelvo {

sys_camera_set DefaultCameraSettings(int channel) {
    sys_camera_set camera;
    camera.Tag = "Ch" + QString::number(channel + 1);
    camera.Motion.Mail = true;
    camera.Alarm.Mail = true;
    camera.Alarm.Popup = true;
    return camera;
}

}  // namespace kelvo
