#pragma once

#include <deque>

#include "core/commands/LiveBlocks.h"
#include "core/optolink/Requests.h"
#include "core/remote/commands/CClientControl.h"

namespace kelvo::VORN_NET {

// What the recorder last told of a channel; at first, what is shown while there is no recorder.
struct RemoteChannelStatus {
    bool videoLost = true;
    LinkStatus link = LinkStatus::Unreachable;
    bool recording = false;
    bool alarm = false;
    bool motion = false;

    bool operator==(const RemoteChannelStatus&) const = default;
};

// Switches the live streams, and follows the recorder's lamps, cameras and manual recording. The frames
// come through CClientControl::OnFrame. Any thread may ask for Status; the rest is the GUI thread's.
class LiveClient : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPassInterval = 500ms;
    static constexpr std::chrono::milliseconds kVideoLossInterval = 5s;
    // For this long after a login, once the recorder has told them, the lost cameras are asked for at
    // every pass while any is lost: a recorder that has just started answers before it has linked its
    // cameras.
    static constexpr std::chrono::milliseconds kEarlyLogin = 20s;

    explicit LiveClient(CClientControl& control);

    // How much of a channel's stream is asked for. The recorder sends a channel's motion and alarms only
    // inside its stream, whatever frames it is paced to; `Events` takes them with the pictures of the
    // chosen pacing, but never more than the key frames.
    enum class Stream { None, Events, Pictures };

    // These outlast reconnections. At first all video is on, with all frames, and all audio off.
    void SetStream(int channel, Stream stream);
    void SetVideo(int channel, bool on) { SetStream(channel, on ? Stream::Pictures : Stream::None); }
    void SetAudio(int channel, bool on);
    void SetLiveInterval(CaptureMode mode);

    RemoteChannelStatus Status(int channel) const { return status_.Get()->at(channel); }
    // From one to the other the channel's camera counts as lost; after it, only what the recorder tells
    // of the new link counts.
    void ExpectNewLink(int channel);
    void NewLinkMade(int channel);
    // Both are on at first. A window that is out of sight switches them off; the lamps are asked for once
    // at each login all the same, and after a camera's link has changed. The lost cameras are asked for
    // at the login and then, while it is on, at the first pass once kVideoLossInterval has gone by since
    // they were last asked for on this login, or at every pass early in the login while any is lost: so
    // at the next pass after it is switched on again.
    void EnableVideoLossPoll(bool on) { videoLossPollEnabled_ = on; }
    void EnableStatusPoll(bool on) { statusPollEnabled_ = on; }

    bool IsManualRecording() const { return manualRecording_; }
    // ManualRecordingChanged follows when the recorder has done it. `sent` is told, on the GUI thread, of
    // the switch that goes out, if one does: not when the recorder already is so, nor for a wish made
    // while the recorder is still being asked, which takes the place of the one asked for.
    void SetManualRecording(bool on, std::function<void(bool on)> sent = {});

signals:
    void StatusChanged(int channel);
    // After each answer on the cameras' links has been taken, once its StatusChanged have come.
    void LinksTold();
    void ManualRecordingChanged(bool on);

private:
    struct Capture {
        Stream video = Stream::Pictures;
        bool audio = false;
    };

    void AskStream(int channel);

    void ListenToStatus();
    void OnConnectionChanged(bool connected);
    void OnChannelConnected(int channel);
    void Pass();
    void PollVideoLoss();
    void Poll(bool evenIfDisabled);
    // Takes an answer of a poll, as that of the oldest in `asked`; false for one that no poll of this
    // login awaits.
    template <class Values, class Field>
    bool FollowPoll(std::deque<uint64_t>& asked, const Values& values, Field field);
    void PollStatus();
    void ChangeStatus(int count, const std::function<void(int, RemoteChannelStatus&)>& change);
    void AskManualRecording();
    void NoteManualRecording(bool on);

    CClientControl& control_;
    std::array<Capture, kMaxChannels> captures_;
    CaptureMode mode_ = CaptureMode::AllFrames;
    Snapshot<std::array<RemoteChannelStatus, kMaxChannels>> status_;
    bool manualRecording_ = false;
    std::optional<bool> wantedRecording_;  // while the recorder is being asked for its state
    std::function<void(bool on)> recordingSent_;

    static constexpr uint64_t kNotYet = std::numeric_limits<uint64_t>::max();
    uint64_t lossPolls_ = 0;
    // When the lost cameras were last asked for on this login; none yet.
    std::optional<std::chrono::steady_clock::time_point> lastLossPoll_;
    std::chrono::steady_clock::time_point loggedIn_;
    bool isLossTold_ = false;  // the recorder has told the lost cameras on this login
    int lampPollsOwed_ = 0;    // the video-loss polls that ask for the lamps too
    // For each channel, the first poll whose answer counts for it.
    std::array<uint64_t, kMaxChannels> countsFrom_{};
    // The polls of this login whose answers have not come yet, oldest first, for each of the two
    // questions.
    static constexpr size_t kMostUnansweredPolls = 64;
    std::deque<uint64_t> lossAsked_;
    std::deque<uint64_t> linksAsked_;

    bool videoLossPollEnabled_ = true;
    bool statusPollEnabled_ = true;
    QTimer pass_;
    QTimer statusPoll_;
};

}  // namespace kelvo::VORN_NET
