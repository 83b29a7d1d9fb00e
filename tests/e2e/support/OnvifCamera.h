#pragma once

#include <QStringList>

#include "core/config/CameraSettings.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/support/RtspCameras.h"

namespace kelvo::test {

// The ONVIF test camera in front of streams that need the login guard:pw. Its relays A and B latch and C
// pulses, as for a door strike; what it prints ("relay relayC active", "relay-settings ...") gathers in
// `heard`.
class OnvifCamera {
public:
    // `options` go to the tool, as "--active", "Device/Trigger/DigitalInput", "door".
    explicit OnvifCamera(QStringList options = {});
    ~OnvifCamera() { Resume(); }
    bool Ready() const;
    // Ends it and starts it again on the same port, as after a loss of power: its relays are at rest.
    bool Restart();
    // Cuts its power, streams and all, until PowerOn starts them again on the same ports.
    void PowerOff();
    bool PowerOn();
    // Ends its streams alone, as a broken encoder does, until RestoreVideo; its events go on.
    void CutVideo() { streams_.Kill(); }
    void RestoreVideo() { streams_.Start(); }
    // Stops its streams where they are, their connections open, as a frozen encoder does, until ThawVideo.
    void FreezeVideo() { streams_.Freeze(); }
    void ThawVideo() { streams_.Thaw(); }
    // Puts the camera on the first `channels` channels.
    void Serve(CameraList& cameras, int channels) const;
    // Fails the next request of this operation, as "GetRelayOutputs", once.
    void FailOnce(const QString& operation);
    // The next `times` of them, as a write and its second try.
    void Fail(const QString& operation, int times);
    // Carries out the next such request, or the next `times` of them, only after that long, as a busy camera
    // does; returns once the camera has taken this, so that the request made next is the one slowed.
    void Slow(const QString& operation, double seconds, int times = 1);
    // Raises or ends an event: "VideoSource/MotionAlarm lens", "Device/Trigger/DigitalInput door".
    void Raise(const QString& topicAndSource, bool on);
    // Sets a relay's mode and time as the camera's own page does ("relayA", "Bistable", "PT5S"), its state
    // kept; returns once the camera has taken it.
    void SetElsewhere(const QString& relay, const QString& mode, const QString& delay);
    // Switches a relay as another program does; returns once the camera has taken it.
    void SwitchElsewhere(const QString& relay, bool on);
    // Holds the camera as a hung one is: it answers nothing, until Resume.
    void Hold();
    void Resume();

    int Port() const { return port_; }

    QStringList heard;

private:
    void Start();

    RtspCameras streams_;
    int port_;  // kept when the camera starts again
    const QStringList options_;
    StoppingProcess process_;
};

}  // namespace kelvo::test
