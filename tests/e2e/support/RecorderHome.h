#pragma once

#include <QProcess>

#include "core/config/CameraSettings.h"
#include "core/config/SystemSettings.h"
#include "core/config/UserGroup.h"
#include "core/config/files/ScheduleFile.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {

// A process that is asked to stop, and waited for, when it goes: a failed test leaves nothing behind.
class StoppingProcess : public QProcess {
public:
    ~StoppingProcess() override;
};

// A recorder's folder, and the real recorder in it without a screen. Its output goes to files there.
class RecorderHome {
public:
    static constexpr const char* kAdminPassword = "secret";

    // The program's environment, for it and for those that work in its folder.
    QProcessEnvironment Environment() const;
    // Cameras 1, 2, ... at these addresses, recording around the clock.
    void RecordAlways(const QStringList& addresses) const;
    // Changes the cameras' settings in the folder.
    void EditCameras(const std::function<void(CameraList&)>& edit) const;
    // Switches the streaming server on, on that port.
    void Serve(int port) const;
    void EditSystem(const std::function<void(system_configure&)>& edit) const;
    // Changes the certain-time schedules in the folder.
    // The cameras' detections and the actions of their alarm inputs.
    void EditDetections(const std::function<void(CameraList&)>& edit) const;
    void EditSchedules(const std::function<void(CertainSchedules&)>& edit) const;

    // A user in a group of its own, with these rights.
    void AddUser(const QString& name, const QString& password, const RightSet& rights) const;

    // The system settings as the folder holds them now.
    system_configure System() const;
    // The cameras' settings as the folder holds them now.
    CameraList Cameras() const;
    // The user table as the folder holds it now.
    UserTable Users() const;

    void Start(QProcess& recorder) const;
    // Records them, serves them on `port`, and returns once each camera is connected.
    bool RecordAndServe(QProcess& recorder, const QStringList& addresses, int port) const;
    // Waits for a line of the system log.
    bool Logs(const QString& text) const;
    // Ends it as SIGTERM does. Nothing when it crashes or hangs.
    static std::optional<int> Stop(QProcess& recorder);

    const TempFolder folder;
};

}  // namespace kelvo::test
