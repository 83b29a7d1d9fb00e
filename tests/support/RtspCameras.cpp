#include "tests/support/RtspCameras.h"

#include <sys/prctl.h>

#include <QDir>
#include <csignal>

#include "tests/support/Paths.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {

RtspCameras::RtspCameras(RtspCameraOptions options) : options_(std::move(options)), port_(FreePort()) {
    Start();
}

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

void RtspCameras::Start() {
    constexpr int kStartLimitMs = 150'000;
    QStringList arguments = QString("--port %1 --cameras %2 --size %3x%4 --bitrate %5k --seconds %6")
                                .arg(port_)
                                .arg(options_.cameras)
                                .arg(options_.size.width())
                                .arg(options_.size.height())
                                .arg(options_.kilobitsPerSecond)
                                .arg(options_.lifeSeconds)
                                .split(' ');
    if (!options_.login.isEmpty())
        arguments << "--login" << options_.login;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", scratch_.Path());
    server_.setProcessEnvironment(environment);
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(SourcePath("tools/rtsp-cameras"), arguments);
    if (!server_.waitForReadyRead(kStartLimitMs) || !server_.readAll().startsWith("ready"))
        qFatal("tools/rtsp-cameras did not start");
}

void RtspCameras::Freeze() {
    if (server_.processId() > 0)
        kill(pid_t(server_.processId()), SIGSTOP);
}

void RtspCameras::Thaw() {
    if (server_.processId() > 0)
        kill(pid_t(server_.processId()), SIGCONT);
}

}  // namespace kelvo::test
