// Sets up a recorder with nine simulated cameras in a new folder, and starts it there.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <iostream>

#include "core/config/SettingsStore.h"
#include "core/storage/StorageInfoFile.h"
#include "tools/demo/FloorPlan.h"
#include "ui/viewer/OverlayStyle.h"

namespace kelvo {
namespace {

constexpr int kWebPort = 8080;  // unless taken
constexpr int kNineSplit = 2;
constexpr uint64_t kStoreLimit = 2ULL << 30;

constexpr struct DemoCamera {
    const char* tag;
    const char* options;
} kCameras[] = {
    {"Main Entrance", ""},
    {"Car Park", "&script=4:motion:1,10:motion:0&repeat=25"},
    {"Loading Bay", "&script=20:input0:1,24:input0:0&repeat=90"},
    {"North Street", "&ptz=none"},
    {"Market Square", "&script=12:motion:1,17:motion:0&repeat=35"},
    {"Bus Stop", "&script=30:Boundary:1,33:Boundary:0&repeat=120"},
    {"Side Gate", "&dvr=16"},
    {"Warehouse", "&disks=1"},
    {"Back Lane", "&format=mpeg4"},
};

void AddCameras(CameraList& cameras) {
    for (size_t channel = 0; channel < std::size(kCameras); ++channel) {
        sys_camera_set& camera = cameras[channel];
        camera.EnableCam = true;
        camera.Name = camera.Tag = kCameras[channel].tag;
        camera.IP = QString("sim:size=640x480") + kCameras[channel].options;
        for (auto& hour : camera.Scheduale.Modes)
            hour.fill(RecordMode::Normal);
    }
}

// The port itself when nothing listens there yet, or else one that the system has free, so that a
// second demo on one machine serves too.
int FreePort(int preferred) {
    for (const int port : {preferred, 0}) {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_ANY)}};
        socklen_t size = sizeof address;
        const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                           getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
        if (probe >= 0)
            close(probe);
        if (bound)
            return ntohs(address.sin_port);
    }
    return preferred;
}

void SwitchServicesOn(system_configure& system) {
    system.SiteName = "Demo";
    system.WebServer = system.HTTPServer = true;
    system.ServerPort = FreePort(system.ServerPort);
    system.HTTPServerPort = FreePort(kWebPort);
    system.SensorLog = system.UserLog = true;
    system.InitSplit = kNineSplit;
}

// `services` receives the system settings as written.
Status WriteSettings(const QString& folder, const QString& password, system_configure& services) {
    CLogFileManager logs;
    SettingsStore store(folder, EditionChannels(), 1, logs);
    store.ReadScreenSplitSet({874, 620});
    FolderInfo video = FolderInfo::ForAllChannels(folder + "/Record", EditionChannels());
    video.limit = kStoreLimit;

    qputenv("KELVO_ADMIN_PASSWORD", password.toUtf8());
    if (Status loaded = store.Load(); !loaded)
        return loaded;
    if (Status saved = store.SaveCameraSettings(AddCameras); !saved)
        return saved;
    const auto switchOn = [&](system_configure& system) {
        SwitchServicesOn(system);
        services = system;
    };
    if (Status saved = store.SaveSystemConfig(switchOn); !saved)
        return saved;
    if (Status saved = SaveOverlayStyle(folder, {QFont("Inter", 9, QFont::Bold), Qt::white}); !saved)
        return saved;
    if (Status written = WriteFloorPlan(folder); !written)
        return written;
    return VornStorage::SaveFolders(folder, {video});
}

Status RunDemo() {
    QTemporaryDir folder(QDir::tempPath() + "/kelvo-demo-XXXXXX");
    if (!folder.isValid())
        return Status::Failure(folder.errorString());
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36).right(10);
    system_configure ports;
    if (Status written = WriteSettings(folder.path(), password, ports); !written)
        return written;

    qputenv("KELVO_HOME", QFile::encodeName(folder.path()));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::cout << "There is no display: the recorder runs without its window. Ctrl+C stops it.\n";
    }
    std::cout << "Recording in " << folder.filePath("Record").toStdString()
              << "\nLog in as admin with the password " << password.toStdString() << "\nRemote clients: port "
              << ports.ServerPort << ", browsers: http://localhost:" << ports.HTTPServerPort << std::endl;

    const QByteArray recorder = QFile::encodeName(QCoreApplication::applicationDirPath() + "/recorder");
    execl(recorder.data(), recorder.data(), nullptr);
    return Status::LastError("Cannot start the recorder");
}

}  // namespace
}  // namespace kelvo

int main(int, char** argv) {
    // Drawing the floor plan needs fonts, but no display.
    char option[] = "-platform";
    char platform[] = "offscreen";
    char* arguments[] = {argv[0], option, platform};
    int count = std::size(arguments);
    const QGuiApplication application(count, arguments);
    std::cerr << kelvo::RunDemo().Message().toStdString() << '\n';
    return EXIT_FAILURE;
}
