#include "core/remote/commands/LiveClient.h"

namespace kelvo::VORN_NET {
namespace {

constexpr auto kStatusInterval = 1s;
// How many video-loss polls after a change of a camera's link ask for the lamps too.
constexpr int kLampPollsAfterALink = 2;

}  // namespace

LiveClient::LiveClient(CClientControl& control) : control_(control) {
    ListenToStatus();
    control.OnAnswer<bool>(Command::GetEmergencyRecordMode,
                           [this](bool on) { control_.Post([=, this] { NoteManualRecording(on); }); });
    connect(&control, &CClientControl::ConnectionChanged, this, &LiveClient::OnConnectionChanged);
    connect(&control, &CClientControl::ChannelConnected, this, &LiveClient::OnChannelConnected);
    pass_.callOnTimeout(this, &LiveClient::Pass);
    statusPoll_.callOnTimeout(this, &LiveClient::PollStatus);
}

void LiveClient::ListenToStatus() {
    const auto follow = [this](size_t count, auto change) {
        control_.Post([=, this] { ChangeStatus(int(count), change); });
    };
    // However late they come: on a line slower than the answer time, every one does.
    control_.OnAnswer<PerChannel<uint8_t>>(Command::GetVideoLossChannel, [this](PerChannel<uint8_t> lost) {
        control_.Post([=, this] {
            if (FollowPoll(lossAsked_, lost, &RemoteChannelStatus::videoLost))
                isLossTold_ = true;
        });
    });
    control_.OnAnswer<PerChannel<LinkStatus>>(
        Command::GetVideoLossStatus, [this](PerChannel<LinkStatus> links) {
            control_.Post([=, this] {
                if (FollowPoll(linksAsked_, links, &RemoteChannelStatus::link))
                    emit LinksTold();
            });
        });
    control_.OnAnswer<ChannelStatusBlock>(Command::GetFakeViewerStatus, [=](ChannelStatusBlock lamps) {
        follow(lamps.recordState.size(), [=](int channel, RemoteChannelStatus& status) {
            status.recording = lamps.recordState[channel] >= 1;
            status.alarm = lamps.alarmActive[channel];
            status.motion = lamps.motionActive[channel];
        });
    });
}

void LiveClient::SetStream(int channel, Stream stream) {
    captures_.at(channel).video = stream;
    AskStream(channel);
}

// The recorder passes every motion and alarm frame whatever the pacing, so a channel watched only for its
// events needs no more pictures than the user's interval gives: at most its key frames.
void LiveClient::AskStream(int channel) {
    const Stream stream = captures_.at(channel).video;
    const bool on = stream != Stream::None;
    const CaptureMode mode =
        stream == Stream::Events && mode_ == CaptureMode::AllFrames ? CaptureMode::KeyFrames : mode_;
    if (on)
        control_.Send({channel, Command::GetLiveSystemFrame});
    control_.Send({channel, on ? Command::SetStartCaptureVideo : Command::SetStopCaptureVideo, on, mode});
}

void LiveClient::SetAudio(int channel, bool on) {
    captures_.at(channel).audio = on;
    control_.Send({channel, on ? Command::SetStartCaptureAudio : Command::SetStopCaptureAudio, on});
}

void LiveClient::SetLiveInterval(CaptureMode mode) {
    mode_ = mode;
    const auto interval = int64_t(mode);
    control_.Send({Command::SetLiveInterval, Tagged(interval)});
    for (int channel = 0; channel < control_.ChannelCount(); ++channel) {
        if (captures_[channel].video != Stream::None)
            AskStream(channel);
    }
}

// The recorder only toggles, and somebody else may have done so since it last told.
void LiveClient::SetManualRecording(bool on, std::function<void(bool on)> sent) {
    if (std::exchange(wantedRecording_, on).has_value())
        return;
    recordingSent_ = std::move(sent);
    control_.Ask<bool>(Command::GetEmergencyRecordMode, [this](std::optional<bool> isOn) {
        const std::optional<bool> wanted = std::exchange(wantedRecording_, std::nullopt);
        const auto sent = std::exchange(recordingSent_, nullptr);
        if (isOn && isOn != wanted && control_.Send(Command::SetEmergencyRecord)) {
            if (sent)
                sent(*wanted);
            AskManualRecording();
        }
    });
}

// Awaited, although only the listener needs the answer: else SetManualRecording could take it for its own.
void LiveClient::AskManualRecording() {
    control_.Ask<bool>(Command::GetEmergencyRecordMode, nullptr);
}

void LiveClient::OnConnectionChanged(bool connected) {
    lastLossPoll_.reset();
    loggedIn_ = std::chrono::steady_clock::now();
    isLossTold_ = false;
    if (connected) {
        AskManualRecording();
        PollVideoLoss();
        // The loss of the line has put the lamps out: they are asked for once, whether or not anybody
        // looks at them.
        control_.Send(Command::GetFakeViewerStatus);
        pass_.start(kPassInterval);
        statusPoll_.start(kStatusInterval);
    } else {
        pass_.stop();
        statusPoll_.stop();
        lampPollsOwed_ = 0;
        countsFrom_ = {};
        lossAsked_.clear();
        linksAsked_.clear();
        ChangeStatus(kMaxChannels, [](int, RemoteChannelStatus& status) { status = {}; });
        NoteManualRecording(false);
    }
}

void LiveClient::OnChannelConnected(int channel) {
    if (captures_.at(channel).video != Stream::None)
        AskStream(channel);
    if (captures_.at(channel).audio)
        SetAudio(channel, true);
}

void LiveClient::ExpectNewLink(int channel) {
    countsFrom_.at(channel) = kNotYet;
    ChangeStatus(channel + 1, [=](int other, RemoteChannelStatus& status) {
        if (other == channel)
            status.videoLost = true;
    });
}

// The recorder answers a later poll once it has put the link in force.
void LiveClient::NewLinkMade(int channel) {
    countsFrom_.at(channel) = lossPolls_ + 1;
    if (control_.IsConnected())
        Poll(true);
}

// A pass of the line's keeper. What was switched off meanwhile is asked for at the first pass after it is
// on again, once the interval has gone by since it was last asked for.
void LiveClient::Pass() {
    const auto now = std::chrono::steady_clock::now();
    const auto status = status_.Get();
    const bool isEarly = isLossTold_ && now - loggedIn_ < kEarlyLogin &&
                         std::any_of(status->begin(), status->begin() + control_.ChannelCount(),
                                     [](const RemoteChannelStatus& channel) { return channel.videoLost; });
    if (videoLossPollEnabled_ && (!lastLossPoll_ || isEarly || now - *lastLossPoll_ > kVideoLossInterval))
        PollVideoLoss();
}

// A camera that comes on line starts to record soon after, and one that goes stops: so after a change of
// a link the lamps are asked for with the next polls, whether or not anybody looks at them. A restarted
// recorder, which answers the login's ask before its cameras record, so has them lit soon.
void LiveClient::PollVideoLoss() {
    if (!videoLossPollEnabled_)
        return;
    lastLossPoll_ = std::chrono::steady_clock::now();
    if (lampPollsOwed_ > 0) {
        --lampPollsOwed_;
        if (!statusPollEnabled_)
            control_.Send(Command::GetFakeViewerStatus);
    }
    Poll(false);
}

// Sent, not waited for: each answer is taken whenever it comes. The answers of a name come in the order
// of their polls, so each is that of the oldest poll still unanswered; where one was lost, the answers
// after it are taken for those of earlier polls than their own, which may keep a new link's first word
// from counting, but never lets a word from before the link count for it.
void LiveClient::Poll(bool evenIfDisabled) {
    if (!videoLossPollEnabled_ && !evenIfDisabled)
        return;
    const uint64_t poll = ++lossPolls_;
    const auto note = [poll](std::deque<uint64_t>& asked) {
        asked.push_back(poll);
        // Those that have waited this long have been lost.
        if (asked.size() > kMostUnansweredPolls)
            asked.pop_front();
    };
    if (control_.Send(Command::GetVideoLossChannel))
        note(lossAsked_);
    if (control_.Send(Command::GetVideoLossStatus))
        note(linksAsked_);
}

template <class Values, class Field>
bool LiveClient::FollowPoll(std::deque<uint64_t>& asked, const Values& values, Field field) {
    if (asked.empty())
        return false;
    const uint64_t poll = asked.front();
    asked.pop_front();
    const auto before = status_.Get();
    ChangeStatus(int(values.size()), [&](int channel, RemoteChannelStatus& status) {
        if (poll >= countsFrom_[channel])
            status.*field = values[channel];
    });
    if (*status_.Get() != *before)
        lampPollsOwed_ = kLampPollsAfterALink;
    return true;
}

void LiveClient::PollStatus() {
    if (statusPollEnabled_)
        control_.Send(Command::GetFakeViewerStatus);
}

void LiveClient::ChangeStatus(int count, const std::function<void(int, RemoteChannelStatus&)>& change) {
    const auto before = status_.Get();
    auto after = *before;
    for (int channel = 0; channel < count; ++channel)
        change(channel, after[channel]);
    status_.Set(after);
    for (int channel = 0; channel < std::min(count, control_.ChannelCount()); ++channel) {
        if (after[channel] != (*before)[channel])
            emit StatusChanged(channel);
    }
}

void LiveClient::NoteManualRecording(bool on) {
    if (std::exchange(manualRecording_, on) != on)
        emit ManualRecordingChanged(on);
}

}  // namespace kelvo::VORN_NET
