#include "tests/e2e/support/RecorderHome.h"

#include <sys/prctl.h>

#include <csignal>

#include "core/config/SettingsStore.h"
#include "tests/support/Paths.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

constexpr int kStopLimitMs = 60'000;
// A start on a loaded machine, and cameras that answer late.
constexpr auto kLogLimit = std::chrono::seconds(90);

// Loads the folder's settings, as the recorder will, and saves the change.
void Change(const QString& folder, const std::function<Status(SettingsStore&)>& change) {
    qputenv("KELVO_ADMIN_PASSWORD", RecorderHome::kAdminPassword);
    CLogFileManager logs;
    SettingsStore store(folder, EditionChannels(), 1, logs);
    Status status = store.Load();
    if (status)
        status = change(store);
    if (!status)
        qFatal("The recorder's settings: %s", qPrintable(status.Message()));
}

}  // namespace

StoppingProcess::~StoppingProcess() {
    if (state() == NotRunning)
        return;
    terminate();
    if (!waitForFinished(kStopLimitMs))
        kill();
    waitForFinished();
}

QProcessEnvironment RecorderHome::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_HOME", folder.Path());
    environment.insert("KELVO_ADMIN_PASSWORD", kAdminPassword);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

void RecorderHome::RecordAlways(const QStringList& addresses) const {
    Change(folder.Path(), [&](SettingsStore& store) {
        return store.SaveCameraSettings([&](CameraList& cameras) {
            for (qsizetype channel = 0; channel < addresses.size(); ++channel) {
                cameras[channel].EnableCam = true;
                cameras[channel].IP = addresses[channel];
                for (auto& hour : cameras[channel].Scheduale.Modes)
                    hour.fill(RecordMode::Normal);
            }
        });
    });
}

void RecorderHome::EditCameras(const std::function<void(CameraList&)>& edit) const {
    Change(folder.Path(), [&](SettingsStore& store) { return store.SaveCameraSettings(edit); });
}

void RecorderHome::EditDetections(const std::function<void(CameraList&)>& edit) const {
    Change(folder.Path(), [&](SettingsStore& store) { return store.SaveDetectConfig(edit); });
}

void RecorderHome::EditSchedules(const std::function<void(CertainSchedules&)>& edit) const {
    Change(folder.Path(), [&](SettingsStore& store) { return store.SaveSchedule(edit); });
}

void RecorderHome::Serve(int port) const {
    Change(folder.Path(), [&](SettingsStore& store) {
        return store.SaveSystemConfig([&](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = port;
        });
    });
}

void RecorderHome::AddUser(const QString& name, const QString& password, const RightSet& rights) const {
    Change(folder.Path(), [&](SettingsStore& store) {
        UserTable users = *store.Users();
        users.push_back(User_Group::GroupRow(name, rights));
        users.push_back({name, name, password, rights});
        return store.SaveUserGroup(users);
    });
}

UserTable RecorderHome::Users() const {
    UserTable users;
    Change(folder.Path(), [&](SettingsStore& store) {
        users = *store.Users();
        return Status::Ok();
    });
    return users;
}

void RecorderHome::EditSystem(const std::function<void(system_configure&)>& edit) const {
    Change(folder.Path(), [&](SettingsStore& store) { return store.SaveSystemConfig(edit); });
}

system_configure RecorderHome::System() const {
    system_configure system;
    Change(folder.Path(), [&](SettingsStore& store) {
        system = *store.System();
        return Status::Ok();
    });
    return system;
}

CameraList RecorderHome::Cameras() const {
    CameraList cameras;
    Change(folder.Path(), [&](SettingsStore& store) {
        cameras = *store.Cameras();
        return Status::Ok();
    });
    return cameras;
}

void RecorderHome::Start(QProcess& recorder) const {
    recorder.setProcessEnvironment(Environment());
    recorder.setStandardOutputFile(folder.Path("recorder.out"));
    recorder.setStandardErrorFile(folder.Path("recorder.err"));
    recorder.setChildProcessModifier([] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::signal(SIGHUP, SIG_DFL);  // as from a terminal, whatever the test runner ignores
    });
    recorder.start(ProgramPath("recorder"), {});
}

bool RecorderHome::RecordAndServe(QProcess& recorder, const QStringList& addresses, int port) const {
    RecordAlways(addresses);
    Serve(port);
    Start(recorder);
    for (qsizetype channel = 0; channel < addresses.size(); ++channel) {
        if (!Logs(QString("Ch %1 - Connect\r").arg(channel + 1, 2, 10, QChar('0'))))
            return false;
    }
    return true;
}

bool RecorderHome::Logs(const QString& text) const {
    return WaitFor([&] { return folder.Read("System.log").contains(text.toUtf8()); }, kLogLimit);
}

std::optional<int> RecorderHome::Stop(QProcess& recorder) {
    recorder.terminate();
    const bool ended =
        recorder.waitForFinished(kStopLimitMs) && recorder.exitStatus() == QProcess::NormalExit;
    return ended ? std::optional(recorder.exitCode()) : std::nullopt;
}

}  // namespace kelvo::test
