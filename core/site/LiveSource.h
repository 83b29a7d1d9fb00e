#pragma once

#include <QObject>

#include "core/config/CameraSettings.h"
#include "core/foundation/StreamInfo.h"
#include "core/video/camera/CCamera.h"
#include "core/video/display/OSDParam.h"

namespace kelvo {

// What a channel's pane and lamps show.
struct ChannelState {
    LinkStatus link = LinkStatus::NoLink;  // at the last poll
    QString message;                       // covers the picture, such as "No IPCam"; empty while all is well
    bool recording = false;
    bool motion = false;
    bool alarmMark = false;  // stays on until ClearAlarmMark

    bool operator==(const ChannelState&) const = default;
};

enum class EventKind { Motion, AlarmInput, Detection, VideoLoss };

// The start or the end of an event.
struct ChannelEvent {
    int channel = 0;
    EventKind kind = EventKind::Motion;
    int detail = 0;  // the alarm input's number, or the DetectType
    bool on = false;
    FileTime time;
    int mapId = 0;  // the sensor that the e-map shows it on: the input the camera names, or the DetectType
};

// Where a camera that plays its own recordings stands.
struct DvrPlayStatus {
    enum class State : int32_t { Live = 0, Forward = 2, Backward = 4, FastForward = 5 };

    FileTime time;
    State state = State::Live;
    int speed = 0;
};

// The cameras' frames and events as they happen. Signals arrive on the GUI thread.
class LiveSource : public QObject {
    Q_OBJECT

public:
    // Called on the source's threads, and must not wait.
    using FrameSink = std::function<void(const FramePtr&)>;
    // Frames come for as long as this is held. Once it is let go, the sink is not called again.
    using Subscription = std::shared_ptr<void>;

    // Video, audio and system frames, starting with the system frame in force. A hidden camera gives no
    // pictures; PlayIFrameOnly and an overloaded display give key frames only.
    [[nodiscard]] virtual Subscription Subscribe(int channel, FrameSink sink) = 0;

    virtual CCamera& Camera(int channel) = 0;
    // Closes a new link that is waited for no longer. Where the source logs links, it first logs what
    // became of the attempt, with the camera's reason; after `waitedAll`, one still running had no answer.
    virtual void GiveUpLink(int channel, bool /*waitedAll*/) { Camera(channel).Disconnect(); }
    virtual ChannelState State(int channel) const = 0;
    virtual std::optional<StreamInfo> Stream(int channel) const = 0;
    virtual DvrPlayStatus PlayStatus(int channel) const = 0;
    virtual double BytesPerSecond(int channel) const = 0;
    virtual void ClearAlarmMark(int channel) = 0;

    // While it is on, every channel records whatever its schedule says.
    virtual bool IsManualRecording() const = 0;
    virtual void SetManualRecording(bool on) = 0;

    // While the processor is saturated, panes show key frames only and play no sound.
    virtual bool IsDisplayOverloaded() const = 0;

    // What the windows have a use for at present: a source across the network sends no more.
    virtual void SetChannelUse(int /*channel*/, bool /*video*/, bool /*audio*/) {}

signals:
    void StateChanged(int channel);
    // Also of hidden cameras, but not for counts.
    void EventOccurred(const kelvo::ChannelEvent& event);
    void OverlayChanged(int channel, const kelvo::OSDParam& change);
    // An event has begun that is to sound or pop up. `actions.PopupChannel` is the channel to show, or -1.
    // Mail and presets are the source's own business.
    void AlertDue(const kelvo::ChannelEvent& event, const kelvo::event_message& actions);
    void ManualRecordingChanged(bool on);
    void DisplayOverloadChanged(bool overloaded);
};

}  // namespace kelvo
