#pragma once

#include "core/local/events/EventHandler.h"
#include "core/local/live/ChannelIntake.h"
#include "core/local/live/RecordingControl.h"
#include "core/local/live/StatusPoll.h"
#include "core/optolink/Library.h"
#include "core/site/Subscribers.h"

namespace kelvo {

// The recorder's cameras, and the way of their frames to the store, the panes and the remote clients.
// State, ClearAlarmMark, SetManualRecording and all that changes cameras belong to the GUI thread.
class LocalLive : public LiveSource {
    Q_OBJECT

public:
    LocalLive(const SettingsStore& settings, optolink::Library& library, StorageSystem& storage,
              CLogFileManager& logs, const Clock& clock);

    Subscription Subscribe(int channel, FrameSink sink) override;
    CCamera& Camera(int channel) override { return *cameras_.at(channel); }
    void GiveUpLink(int channel, bool waitedAll) override { poll_.GiveUp(channel, waitedAll); }
    ChannelState State(int channel) const override { return board_.State(channel); }
    std::optional<StreamInfo> Stream(int channel) const override;
    DvrPlayStatus PlayStatus(int channel) const override { return channels_.at(channel).intake.PlayStatus(); }
    double BytesPerSecond(int channel) const override {
        return channels_.at(channel).intake.BytesPerSecond();
    }
    void ClearAlarmMark(int channel) override { board_.Set(channel, &ChannelState::alarmMark, false); }
    bool IsManualRecording() const override { return recording_.IsManual(); }
    void SetManualRecording(bool on) override;
    bool IsDisplayOverloaded() const override { return overloaded_; }

    // The one entrance of all live frames, a camera's or a detector's. Any thread; it never waits. None is
    // taken once the cameras are closed.
    void OnChannelFrame(int channel, FramePtr frame);

    // Closes the channel's link, if it has one, and opens the one that its settings now name. Nothing,
    // once the cameras are closed.
    void RecreateCamera(int channel);
    // Closes all links for good, handles the events that came last, and ends those under way. What goes
    // after it, such as a setup window that takes back its previews or a detector of a pane, opens no
    // link and records nothing.
    void CloseCameras();
    void SetDisplayOverloaded(bool overloaded);

    // Null before the first.
    FramePtr SystemFrame(int channel) const { return channels_.at(channel).intake.SystemFrame(); }

    RecordingControl& Recording() { return recording_; }
    EventHandler& Events() { return events_; }
    StatusPoll& Poll() { return poll_; }

signals:
    // A write of the outputs in on and off mode, by whoever, has latched them as `states`.
    void OutputsWritten(int channel, const std::array<bool, 4>& states);

private:
    struct Channel {
        ChannelIntake intake;
        Subscribers subscribers;
        std::atomic<bool> isStarting = false;  // no picture has come since the last system frame
        bool eventsEndedByLoss = false;        // since the link last opened; the GUI thread's
    };

    bool PassEvent(int channel, const tagFrame& frame);
    void Show(int channel, const FramePtr& frame, const sys_camera_set& camera);
    void NoticeStart(int channel, const tagFrame& frame);
    void RecordAll(int channel, const std::vector<FramePtr>& frames);

    const SettingsStore& settings_;
    optolink::Library& library_;
    const Clock& clock_;
    std::atomic<bool> overloaded_ = false;
    std::atomic<bool> isClosed_ = false;
    std::vector<Channel> channels_;
    ChannelBoard board_;
    RecordingControl recording_;
    EventHandler events_;
    StatusPoll poll_;
    std::vector<std::unique_ptr<CCamera>> cameras_;  // last: their threads use all of the above
};

}  // namespace kelvo
