#pragma once

#include <QProcess>
#include <QSize>

#include "tests/support/TempFolder.h"

namespace kelvo::test {

struct RtspCameraOptions {
    int cameras = 1;
    QSize size{320, 240};
    int kilobitsPerSecond = 300;
    QString login;          // "user:password" asks for a digest login
    int lifeSeconds = 600;  // then the server stops by itself
};

// Real H.264 cameras on a free loopback port, served by tools/rtsp-cameras. They run from
// construction and end with the object or the process.
class RtspCameras {
public:
    static constexpr int kFrameRate = 30;  // and one key frame a second

    explicit RtspCameras(RtspCameraOptions options = {});
    ~RtspCameras() { Kill(); }

    // Cameras count from 0.
    QString Url(int camera = 0) const;

    // The H.264 stream that every camera sends, over and over.
    QByteArray Clip() const;

    // Like a loss of power, except that the sockets close.
    void Kill();
    // After Kill, on the same port. Returns when the cameras listen.
    void Start();
    // Like a hung camera: the sockets stay open and silent.
    void Freeze();
    void Thaw();

private:
    QStringList Arguments(int port) const;

    const RtspCameraOptions options_;
    TempFolder scratch_;
    QProcess server_;
    const int port_;
};

struct SyncCameraOptions {
    QString video = "h264";  // or "mpeg4"
    QString sound = "pcmu";  // "aac" or "mp2"
    int lifeSeconds = 60;    // then the server stops by itself
};

// A camera, served by tools/sync-camera, whose picture flashes white for one frame and whose sound beeps
// at the same instants, kMarkSpacing apart; its clip starts with the first connection.
class SyncCamera {
public:
    static constexpr std::chrono::seconds kMarkSpacing{3};
    static constexpr int kFrameRate = 15;  // and one key frame a second

    explicit SyncCamera(const SyncCameraOptions& options = {});
    ~SyncCamera();

    QString Url() const;

private:
    TempFolder scratch_;
    QProcess server_;
    const int port_;
};

}  // namespace kelvo::test
