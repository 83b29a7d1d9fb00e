#pragma once

#include "core/config/Snapshot.h"
#include "core/config/files/CameraFile.h"
#include "core/config/files/ScheduleFile.h"
#include "core/config/files/SplitLayoutFile.h"
#include "core/config/files/SystemFile.h"
#include "core/config/files/UserFile.h"

namespace kelvo {

// The switch of each log that the system settings turn on and off.
inline constexpr std::pair<LogKind, bool system_configure::*> kLogSwitches[] = {
    {LogKind::System, &system_configure::SystemLog},
    {LogKind::Sensor, &system_configure::SensorLog},
    {LogKind::Motion, &system_configure::MotionLog},
    {LogKind::User, &system_configure::UserLog},
};

// The recorder's settings: the records in force, and their files in one folder.
//
// Any thread may call anything. Readers get snapshots and never wait for a disk. Changes run one at
// a time: an edit works on a copy, which comes into force only once it is saved. An edit must not
// call back into the store, except to read. Channels count from 0 and must be in range.
class SettingsStore {
public:
    template <class Value>
    using Edit = std::function<void(Value&)>;

    SettingsStore(const QString& folder, int channelCount, int monitorCount, CLogFileManager& logs,
                  const Clock& clock = SystemClock());

    // Builds the system settings' SplitList. Comes before Load; a failed write is only logged.
    void ReadScreenSplitSet(QSize liveArea);
    // Loads all files, creating and repairing them as needed. After a failure the program must end.
    Status Load(const PasswordPrompt& askAdminPassword = {});

    int ChannelCount() const { return int(Cameras()->size()); }
    std::shared_ptr<const CameraList> Cameras() const { return cameras_.Get(); }
    // Unlike Cameras, with the channel's preview.
    std::shared_ptr<const sys_camera_set> Camera(int channel) const;
    std::shared_ptr<const CertainSchedules> Schedules() const { return schedules_.Get(); }
    std::shared_ptr<const system_configure> System() const { return system_.Get(); }
    std::shared_ptr<const UserTable> Users() const { return users_.Get(); }

    // Writes all that GeneralCamera.xml stores.
    Status SaveCameraSettings(const Edit<CameraList>& edit);
    // Writes the cameras' Detections and AlarmActions.
    Status SaveDetectConfig(const Edit<CameraList>& edit);
    Status SaveChannelZoom(int channel, const DigitalZoom& zoom);
    // Drops the periods that are over.
    Status SaveSchedule(const Edit<CertainSchedules>& edit);
    // Writes the e-mail list and the split layouts too, and switches the logs.
    Status SaveSystemConfig(const Edit<system_configure>& edit);
    // Refuses a table that CheckUserTable refuses. See UserAccounts for all that goes with a save.
    Status SaveUserGroup(const UserTable& users);

    // Change memory alone: for what a camera reports, and for fields that are not stored.
    void EditCamera(int channel, const Edit<sys_camera_set>& edit);
    void EditSystem(const Edit<system_configure>& edit);
    // Lays the fields::Previewed and fields::Connection of `preview` over the channel, where no save sees
    // them. Nothing takes them away again.
    void PreviewCamera(int channel, std::optional<sys_camera_set> preview);

private:
    // Runs `step` on a copy of the value, and puts the copy in force if it succeeds.
    template <class Value, class Step>
    Status Change(Snapshot<Value>& value, const Step& step);

    Status LoadCameras(CameraList& cameras);
    Status LoadSystem(system_configure& settings);
    Status WriteSystem(const system_configure& settings);

    const int monitorCount_;
    CLogFileManager& logs_;

    std::mutex changeMutex_;  // guards the files
    SettingsFolder folder_;
    CameraFile cameraFile_;
    ScheduleFile scheduleFile_;
    SystemFile systemFile_;
    SplitLayoutFile splitFile_;
    UserFile userFile_;

    Snapshot<CameraList> cameras_;
    std::vector<Snapshot<std::optional<sys_camera_set>>> previews_;
    Snapshot<CertainSchedules> schedules_;
    Snapshot<system_configure> system_;
    Snapshot<UserTable> users_;
};

}  // namespace kelvo
