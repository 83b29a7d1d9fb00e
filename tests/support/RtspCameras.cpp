#include "tests/support/RtspCameras.h"

#include <sys/prctl.h>

#include <QDir>
#include <csignal>
#include <functional>

#include "tests/support/Paths.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

// Runs one of the project's camera servers and tells whether it listens.
bool StartServer(QProcess& server, const QString& tool, const QStringList& arguments,
                 const TempFolder& scratch) {
    constexpr int kStartLimitMs = 150'000;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", scratch.Path());
    server.setProcessEnvironment(environment);
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(SourcePath(tool), arguments);
    if (server.waitForReadyRead(kStartLimitMs) && server.readAll().startsWith("ready"))
        return true;
    server.kill();
    server.waitForFinished();
    return false;
}

// A port that was free a moment ago may have been taken since, by any connection on the machine: the server
// starts on another. Returns the port that it listens on.
int StartOnAFreePort(QProcess& server, const QString& tool, const std::function<QStringList(int)>& arguments,
                     const TempFolder& scratch) {
    constexpr int kTries = 5;
    for (int tries = 0; tries < kTries; ++tries) {
        const int port = FreePort();
        if (StartServer(server, tool, arguments(port), scratch))
            return port;
    }
    qFatal("%s did not start", qPrintable(tool));
}

}  // namespace

RtspCameras::RtspCameras(RtspCameraOptions options)
    : options_(std::move(options)),
      port_(StartOnAFreePort(
          server_, "tools/rtsp-cameras", [this](int port) { return Arguments(port); }, scratch_)) {}

QString RtspCameras::Url(int camera) const {
    return QString("rtsp://127.0.0.1:%1/cam%2").arg(port_).arg(camera + 1);
}

QByteArray RtspCameras::Clip() const {
    return scratch_.Read(QDir(scratch_.Path()).entryList({"*.h264"}, QDir::Files, QDir::Time).value(0));
}

void RtspCameras::Kill() {
    server_.kill();
    server_.waitForFinished();
}

QStringList RtspCameras::Arguments(int port) const {
    QStringList arguments = QString("--port %1 --cameras %2 --size %3x%4 --bitrate %5k --seconds %6")
                                .arg(port)
                                .arg(options_.cameras)
                                .arg(options_.size.width())
                                .arg(options_.size.height())
                                .arg(options_.kilobitsPerSecond)
                                .arg(options_.lifeSeconds)
                                .split(' ');
    if (!options_.login.isEmpty())
        arguments << "--login" << options_.login;
    return arguments;
}

void RtspCameras::Start() {
    if (!StartServer(server_, "tools/rtsp-cameras", Arguments(port_), scratch_))
        qFatal("tools/rtsp-cameras did not start again on port %d", port_);
}

void RtspCameras::Freeze() {
    if (server_.processId() > 0)
        kill(pid_t(server_.processId()), SIGSTOP);
}

void RtspCameras::Thaw() {
    if (server_.processId() > 0)
        kill(pid_t(server_.processId()), SIGCONT);
}

SyncCamera::SyncCamera(const SyncCameraOptions& options)
    : port_(StartOnAFreePort(
          server_, "tools/sync-camera",
          [&](int port) {
              return QStringList{"--port",    QString::number(port),
                                 "--seconds", QString::number(options.lifeSeconds),
                                 "--fps",     QString::number(kFrameRate),
                                 "--video",   options.video,
                                 "--sound",   options.sound};
          },
          scratch_)) {}

SyncCamera::~SyncCamera() {
    server_.kill();
    server_.waitForFinished();
}

QString SyncCamera::Url() const {
    return QString("rtsp://127.0.0.1:%1/sync").arg(port_);
}

}  // namespace kelvo::test
