#include "tests/e2e/support/OnvifCamera.h"

#include <QUrl>
#include <csignal>
#include <span>

#include "tests/support/Paths.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::test {

OnvifCamera::OnvifCamera(QStringList options)
    : streams_({.cameras = 2, .login = "guard:pw"}), port_(FreePort()), options_(std::move(options)) {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        while (process_.canReadLine())
            heard << QString(process_.readLine()).trimmed();
    });
    Start();
    // A port that another program took after it was found free is given up for another.
    for (int tries = 1; tries < 5 && !process_.waitForReadyRead() &&
                        process_.readAllStandardError().contains("Address already in use");
         ++tries) {
        process_.waitForFinished();
        port_ = FreePort();
        Start();
    }
}

void OnvifCamera::Start() {
    process_.start(SourcePath("tools/onvif-camera"),
                   QStringList{"--port", QString::number(port_), "--rtsp-port",
                               QString::number(QUrl(streams_.Url()).port()), "--login", "guard:pw"} +
                       options_);
}

bool OnvifCamera::Ready() const {
    return WaitFor([this] { return heard.contains("ready"); });
}

bool OnvifCamera::Restart() {
    const qsizetype started = heard.count("ready");
    process_.terminate();
    if (!process_.waitForFinished())
        return false;
    Start();
    return WaitFor([&] { return heard.count("ready") > started; });
}

void OnvifCamera::PowerOff() {
    process_.kill();
    process_.waitForFinished();
    streams_.Kill();
}

bool OnvifCamera::PowerOn() {
    const qsizetype started = heard.count("ready");
    streams_.Start();
    Start();
    return WaitFor([&] { return heard.count("ready") > started; });
}

void OnvifCamera::Serve(CameraList& cameras, int channels) const {
    for (sys_camera_set& camera : std::span(cameras).first(channels)) {
        camera.HttpPort = port_;
        camera.Account = "guard";
        camera.Password = "pw";
    }
}

void OnvifCamera::FailOnce(const QString& operation) {
    process_.write(("fail " + operation + "\n").toUtf8());
}

void OnvifCamera::Fail(const QString& operation, int times) {
    process_.write(QString("fail %1 %2\n").arg(operation).arg(times).toUtf8());
}

void OnvifCamera::Slow(const QString& operation, double seconds, int times) {
    const qsizetype mark = heard.size();
    process_.write(QString("slow %1 %2 %3\n").arg(operation).arg(seconds).arg(times).toUtf8());
    (void)WaitFor([&] { return heard.mid(mark).contains("will be slow on " + operation); });
}

void OnvifCamera::Raise(const QString& topicAndSource, bool on) {
    process_.write(QString("%1 %2\n").arg(topicAndSource, on ? "true" : "false").toUtf8());
    process_.waitForBytesWritten();
}

void OnvifCamera::SetElsewhere(const QString& relay, const QString& mode, const QString& delay) {
    const qsizetype mark = heard.size();
    process_.write(QString("settings %1 %2 %3\n").arg(relay, mode, delay).toUtf8());
    (void)WaitFor([&] {
        return heard.mid(mark).contains(QString("relay-settings %1 %2 %3 elsewhere").arg(relay, mode, delay));
    });
}

void OnvifCamera::SwitchElsewhere(const QString& relay, bool on) {
    const qsizetype mark = heard.size();
    const QString state = on ? "active" : "inactive";
    process_.write(QString("switch %1 %2\n").arg(relay, state).toUtf8());
    (void)WaitFor(
        [&] { return heard.mid(mark).contains(QString("relay %1 %2 elsewhere").arg(relay, state)); });
}

void OnvifCamera::Hold() {
    kill(pid_t(process_.processId()), SIGSTOP);
}

void OnvifCamera::Resume() {
    kill(pid_t(process_.processId()), SIGCONT);
}

}  // namespace kelvo::test
