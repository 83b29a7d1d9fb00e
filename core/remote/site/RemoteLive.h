#pragma once

#include "core/foundation/CBitRateCounter.h"
#include "core/foundation/LogFileManager.h"
#include "core/remote/commands/RecorderClient.h"
#include "core/site/ChannelBoard.h"
#include "core/site/EventReport.h"
#include "core/site/Subscribers.h"

namespace kelvo {

// A recorder's live channels across the network. The recorder sends a channel's pictures only while a
// window has a use for them, and its sound only while one listens. Lamps, links and events follow what
// the recorder tells; the recorder itself mails and moves cameras, this side sounds and pops up. With
// `Unseen::Events` the events of a channel that no window shows come all the same: their key frames
// come with them and end here.
// Like the client, it belongs to the GUI thread; its sinks are called on the network thread. Its end
// ends the connection.
class RemoteLive : public LiveSource {
    Q_OBJECT

public:
    static constexpr auto kLinkPollInterval = 3s;
    // What every pane says once the connection has been ended on this side; it is never translated.
    static constexpr char kEndedMessage[] = "Disconnect";

    enum class Unseen { Silent, Events };

    RemoteLive(VORN_NET::RecorderClient& client, CLogFileManager& logs, Unseen unseen = Unseen::Silent);
    ~RemoteLive() override;

    Subscription Subscribe(int channel, FrameSink sink) override;
    CCamera& Camera(int channel) override { return *cameras_.at(channel); }
    ChannelState State(int channel) const override { return board_.State(channel); }
    std::optional<StreamInfo> Stream(int channel) const override;
    DvrPlayStatus PlayStatus(int /*channel*/) const override { return {}; }
    double BytesPerSecond(int channel) const override { return channels_.at(channel)->bitRate.GetBytes(); }
    void ClearAlarmMark(int channel) override { board_.Set(channel, &ChannelState::alarmMark, false); }
    bool IsManualRecording() const override { return client_.live.IsManualRecording(); }
    // The user log tells each switch that is sent.
    void SetManualRecording(bool on) override;
    bool IsDisplayOverloaded() const override { return overloaded_; }
    void SetChannelUse(int channel, bool video, bool audio) override;

    // While it is on, panes get key frames only, of motion JPEG one a second; after it, nothing until the
    // next key frame.
    void SetDisplayOverloaded(bool overloaded);
    // The events of this side's own detectors, as a camera's would come. Any thread; it never waits.
    void OnDetectorFrame(int channel, const FramePtr& frame);

signals:
    void PeopleCounted(int channel, int in, int out);

private:
    struct Channel {
        Subscribers subscribers;
        CBitRateCounter bitRate;
        mutable std::mutex mutex;
        FramePtr systemFrame;
        std::atomic<bool> hidden = false;  // HideCam, as the recorder last told
        CameraKind kind = CameraKind::Normal;
        std::atomic<bool> video = false;
        bool audio = false;
        // The network thread's.
        bool awaitsKeyFrame = true;
        bool motionJpeg = false;
        std::optional<FileTime> lastPictureSecond;
    };

    void OnFrame(int channel, const FramePtr& frame);
    bool AdmitsPicture(Channel& line, const tagFrame& frame) const;
    void OnEvent(const EventReport& report);
    void Alert(const ChannelEvent& event);
    void FollowStatus(int channel);
    void FollowCamera(int channel);
    void PollLinks();
    void PollLink(int channel);
    void OnConnectionChanged(bool connected);
    void GoDark(const QString& message);
    VORN_NET::LiveClient::Stream UnseenStream() const;

    VORN_NET::RecorderClient& client_;
    CLogFileManager& logs_;
    const Unseen unseen_;
    std::vector<std::unique_ptr<Channel>> channels_;
    ChannelBoard board_;
    std::vector<std::unique_ptr<CCamera>> cameras_;
    std::atomic<bool> overloaded_ = false;
    bool ended_ = false;      // by this side, since the last connection
    bool linksTold_ = false;  // by the recorder, since the last connection
    QTimer linkPoll_;
};

}  // namespace kelvo
