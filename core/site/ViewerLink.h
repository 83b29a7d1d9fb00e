#pragma once

#include <QObject>
#include <bitset>

#include "core/config/CameraSettings.h"
#include "core/config/SystemSettings.h"
#include "core/foundation/Frame.h"
#include "core/optolink/Requests.h"
#include "core/platform/Status.h"

namespace kelvo {

// How a light viewer logs in. A channel without access gets no stream.
struct ViewerLogin {
    QString host;  // a dotted address, or a name to look up
    int port = 0;
    QString account;
    QString password;
    std::bitset<kMaxChannels> access;
};

// What a light viewer's live window needs of one recorder: a login, the live frames, the cameras'
// settings and lamps. GUI thread only, but for the frame sink.
class ViewerLink : public QObject {
    Q_OBJECT

public:
    // Called on the network threads, and must not wait.
    using FrameSink = std::function<void(int channel, const FramePtr& frame)>;

    // The connection states of the control connection, as the state line shows them.
    enum State : int {
        NotConnected = -1,
        ServerClosed = 0,  // also while there is no connection
        Trying = 1,
        Connected = 2,
        ClosedByError = 3,
        ClosedNormally = 4,
        ConnectFailed = 5,
        Rejected = 6,
    };

    // Before the first Connect. An empty sink ends the delivery.
    virtual void SetFrameSink(FrameSink sink) = 0;
    // Returns at once; the connection is kept open until Disconnect. Fails for a login that cannot be sent.
    virtual Status Connect(const ViewerLogin& login) = 0;
    // No frame reaches the sink after the return.
    virtual void Disconnect() = 0;
    virtual int ConnectionState() const = 0;
    virtual int ChannelCount() const = 0;

    virtual std::shared_ptr<const sys_camera_set> Camera(int channel) const = 0;
    virtual std::shared_ptr<const system_configure> System() const = 0;
    virtual LinkStatus ChannelLink(int channel) const = 0;
    virtual bool IsRecording(int channel) const = 0;
    virtual bool HasMotion(int channel) const = 0;
    // The alarm lamp stays on until this.
    virtual bool HasAlarm(int channel) const = 0;
    virtual void ClearAlarmMark(int channel) = 0;
    // 0 all frames, 1 key frames, 2 every second key frame.
    virtual void SetLiveInterval(int interval) = 0;
    // What the recorder is to send of a channel. At first nothing.
    virtual void SetChannelUse(int channel, bool video, bool audio) = 0;
    // While it is on, only key frames are asked for.
    virtual void SetDisplayOverloaded(bool overloaded) = 0;

signals:
    void ConnectionChanged(bool connected);
    // A channel's camera settings have come; CamerasChanged for all at once.
    void CameraChanged(int channel);
    void CamerasChanged();
    void SystemChanged();
    void StatusChanged(int channel);
    // The recorder has ended the login: it deleted the connection or the user.
    void Dismissed(const QString& reason, const QString& caption);
};

}  // namespace kelvo
