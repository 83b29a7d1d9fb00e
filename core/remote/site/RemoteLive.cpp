#include "core/remote/site/RemoteLive.h"

#include "core/platform/Clock.h"
#include "core/remote/site/RemoteCamera.h"
#include "core/site/ChannelLine.h"
#include "core/site/EventActions.h"

namespace kelvo {
namespace {

// Neither a camera nor a stream: the channel is switched off, hidden or attached.
std::optional<QString> FixedMessage(const sys_camera_set& camera) {
    if (!camera.EnableCam || camera.HideCam)
        return UiText(Text::NoIPCam);
    if (camera.CameraType != CameraKind::Normal)
        return QString();
    return std::nullopt;
}

}  // namespace

RemoteLive::RemoteLive(VORN_NET::RecorderClient& client, CLogFileManager& logs, Unseen unseen)
    : client_(client), logs_(logs), unseen_(unseen), board_(*this, kMaxChannels) {
    const CameraFactory factory = RemoteCameras(client);
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        const auto camera = client.cameras.Camera(channel);
        channels_.push_back(std::make_unique<Channel>());
        channels_.back()->kind = camera->CameraType;
        cameras_.push_back(std::make_unique<CCamera>(factory, *camera, channel));
        client.live.SetStream(channel, UnseenStream());
        board_.Set(channel, &ChannelState::link, LinkStatus::Unreachable);
        board_.Set(channel, &ChannelState::message, UiText(Text::NoIPCam));
    }
    client.control.OnFrame(VORN_NET::PacketKind::LiveFrame, std::bind_front(&RemoteLive::OnFrame, this));
    connect(&client.live, &VORN_NET::LiveClient::StatusChanged, this, &RemoteLive::FollowStatus);
    connect(&client.live, &VORN_NET::LiveClient::ManualRecordingChanged, this,
            &LiveSource::ManualRecordingChanged);
    connect(&client.cameras, &VORN_NET::CameraClient::Changed, this, &RemoteLive::FollowCamera);
    connect(&client.control, &VORN_NET::CClientControl::ConnectionChanged, this,
            &RemoteLive::OnConnectionChanged);
    connect(&client.control, &VORN_NET::CClientControl::Cleared, this, [this] {
        ended_ = true;
        GoDark(kEndedMessage);
    });
    linkPoll_.callOnTimeout(this, &RemoteLive::PollLinks);
    // The first comparison of a login that can find a camera back is the one after the recorder's
    // first answer: the polls of the links are timed from there.
    connect(&client.live, &VORN_NET::LiveClient::LinksTold, this, [this] {
        if (std::exchange(linksTold_, true) || !client_.control.IsConnected())
            return;
        PollLinks();
        linkPoll_.start(kLinkPollInterval);
    });
}

// Its listeners fall silent, and what they have posted is dropped.
RemoteLive::~RemoteLive() {
    client_.control.Disconnect();
}

LiveSource::Subscription RemoteLive::Subscribe(int channel, FrameSink sink) {
    return channels_.at(channel)->subscribers.Add(std::move(sink));
}

std::optional<StreamInfo> RemoteLive::Stream(int channel) const {
    const Channel& line = *channels_.at(channel);
    const std::scoped_lock lock(line.mutex);
    return line.systemFrame ? StreamInfo::From(*line.systemFrame) : std::nullopt;
}

void RemoteLive::SetManualRecording(bool on) {
    if (!client_.control.IsConnected())
        return;
    client_.live.SetManualRecording(on, [this](bool sent) {
        logs_.WriteLog(LogKind::User, UiText(Text::EmergencyRecord) + UiText(sent ? Text::Start : Text::Stop),
                       client_.users.CurrentUser().User);
    });
}

// Video that nobody sees and sound that nobody hears cost the recorder and the link; they are not asked
// for, but for the key frames that bring a channel's events. Any window that still shows the channel
// keeps it coming.
void RemoteLive::SetChannelUse(int channel, bool video, bool audio) {
    Channel& line = *channels_.at(channel);
    if (line.video.exchange(video) != video)
        client_.live.SetStream(channel, video ? VORN_NET::LiveClient::Stream::Pictures : UnseenStream());
    if (std::exchange(line.audio, audio) != audio)
        client_.live.SetAudio(channel, audio);
}

VORN_NET::LiveClient::Stream RemoteLive::UnseenStream() const {
    using Stream = VORN_NET::LiveClient::Stream;
    return unseen_ == Unseen::Events ? Stream::Events : Stream::None;
}

void RemoteLive::SetDisplayOverloaded(bool overloaded) {
    if (overloaded_.exchange(overloaded) != overloaded)
        emit DisplayOverloadChanged(overloaded);
}

// On the network thread. The command layer has checked the channel and the frame's bounds.
void RemoteLive::OnFrame(int channel, const FramePtr& frame) {
    if (channel < 0 || channel >= std::ssize(channels_))
        return;
    Channel& line = *channels_[channel];
    line.bitRate.Add(frame->time, int(frame->Data().size()));
    if (frame->IsEvent()) {
        // Of the recorder's events only motion and alarms count here. Detections and people counts come
        // from this side's own detectors: the recorder's of the same channel would make the pane's title
        // and figure jump between two sources.
        const std::optional<EventReport> report = EventReport::From(channel, *frame);
        if (report &&
            (report->event.kind == EventKind::Motion || report->event.kind == EventKind::AlarmInput))
            client_.control.Post([this, report = *report] { OnEvent(report); });
        return;
    }
    if (frame->type == FrameType::System) {
        const std::optional<StreamInfo> stream = StreamInfo::From(*frame);
        line.motionJpeg = stream && stream->codec == VideoCodec::MotionJpeg;
        const std::scoped_lock lock(line.mutex);
        line.systemFrame = frame;
    } else if (line.hidden) {
        line.awaitsKeyFrame = true;
        return;
    } else if (frame->IsVideo() && !AdmitsPicture(line, *frame)) {
        return;
    }
    line.subscribers.Deliver(frame);
}

// A picture that is dropped leaves the next ones without the pictures they are told against: after it
// the panes get nothing until a key frame. Under overload a motion JPEG channel, whose pictures are all
// key frames, gives one a second.
bool RemoteLive::AdmitsPicture(Channel& line, const tagFrame& frame) const {
    const FileTime second = frame.time.Floor(1s);
    const bool thinned =
        overloaded_ && (!frame.IsKey() || (line.motionJpeg && second == line.lastPictureSecond));
    if (!line.video || thinned) {
        line.awaitsKeyFrame = true;
        return false;
    }
    if (frame.IsKey())
        line.awaitsKeyFrame = false;
    if (line.awaitsKeyFrame)
        return false;
    line.lastPictureSecond = second;
    return true;
}

void RemoteLive::OnDetectorFrame(int channel, const FramePtr& frame) {
    if (channel < 0 || channel >= std::ssize(channels_) || !frame || !frame->IsEvent())
        return;
    if (const std::optional<EventReport> report = EventReport::From(channel, *frame))
        client_.control.Post([this, report = *report] { OnEvent(report); });
}

void RemoteLive::OnEvent(const EventReport& report) {
    const ChannelEvent& event = report.event;
    if (event.channel >= client_.control.ChannelCount())
        return;
    const bool shown = !channels_[event.channel]->hidden;
    if (event.kind == EventKind::Detection && shown)
        emit OverlayChanged(event.channel, report.Overlay());
    if (report.IsCount())
        return emit PeopleCounted(event.channel, report.countIn, report.countOut);
    if (event.kind == EventKind::Motion)
        board_.Set(event.channel, &ChannelState::motion, event.on && shown);
    else if (event.on && shown)
        board_.Set(event.channel, &ChannelState::alarmMark, true);
    emit EventOccurred(event);
    // A hidden camera is out of sight, not out of mind: its events sound and pop up all the same.
    if (event.on)
        Alert(event);
}

// Mail and presets are the recorder's business; this side sounds the buzzer and pops up. The sound
// files lie on the recorder's disk.
void RemoteLive::Alert(const ChannelEvent& event) {
    event_message actions = ActionsFor(event, *client_.cameras.Camera(event.channel));
    if (actions.PopupChannel >= client_.control.ChannelCount())
        actions.PopupChannel = -1;
    actions.Mail = false;
    actions.GoToPreset = false;
    actions.Sound &= actions.SoundType == SoundKind::Buzzer;
    if (actions.Sound || actions.PopupChannel >= 0)
        emit AlertDue(event, actions);
}

// A camera found back shows as soon as the recorder tells it, not only at the next comparison: after a
// restart the recorder links its cameras well after the login.
void RemoteLive::FollowStatus(int channel) {
    const VORN_NET::RemoteChannelStatus status = client_.live.Status(channel);
    if (linksTold_ && status.link == LinkStatus::Streaming &&
        board_.State(channel).link != LinkStatus::Streaming)
        PollLink(channel);
    const bool shown = !channels_[channel]->hidden;
    board_.Set(channel, &ChannelState::recording, status.recording && shown);
    board_.Set(channel, &ChannelState::motion, status.motion && shown);
    if (status.alarm && shown)
        board_.Set(channel, &ChannelState::alarmMark, true);
}

void RemoteLive::FollowCamera(int channel) {
    const auto camera = client_.cameras.Camera(channel);
    channels_[channel]->hidden = camera->HideCam;
    const bool recreated = std::exchange(channels_[channel]->kind, camera->CameraType) != camera->CameraType;
    if (recreated)
        cameras_[channel]->Recreate(*camera, channel);
    FollowStatus(channel);
    PollLink(channel);
    // What the channel's camera can do is its new object's to tell.
    if (recreated)
        emit StateChanged(channel);
}

void RemoteLive::PollLinks() {
    for (int channel = 0; channel < client_.control.ChannelCount(); ++channel)
        PollLink(channel);
}

// Each change is told once: in the system log, on the pane, and for a lost camera by its actions.
void RemoteLive::PollLink(int channel) {
    if (!client_.control.IsConnected())
        return;
    const auto camera = client_.cameras.Camera(channel);
    if (const std::optional<QString> message = FixedMessage(*camera)) {
        board_.Set(channel, &ChannelState::link, LinkStatus::Unreachable);
        board_.Set(channel, &ChannelState::message, *message);
        return;
    }
    LinkStatus status = Camera(channel).GetLinkStatus();
    if (status == LinkStatus::NoLink)
        status = LinkStatus::Unreachable;
    const bool changed = status != board_.State(channel).link;
    board_.Set(channel, &ChannelState::link, status);
    board_.Set(channel, &ChannelState::message,
               status == LinkStatus::Streaming ? QString() : LinkStatusText(status));
    if (!changed)
        return;
    logs_.WriteLog(LogKind::System, ChannelLine(channel, LinkStatusText(status)));
    if (status == LinkStatus::Streaming)
        return;
    channels_[channel]->bitRate.Clear();
    board_.Set(channel, &ChannelState::motion, false);
    if (status == LinkStatus::VideoLoss || status == LinkStatus::Unreachable)
        Alert({channel, EventKind::VideoLoss, int(DetectType::VideoLoss), true, SystemClock().Now()});
}

// Without the recorder nothing is known: the lamps go out at once, and the panes say so.
void RemoteLive::OnConnectionChanged(bool connected) {
    if (connected) {
        ended_ = false;
        linksTold_ = false;
        PollLinks();
        linkPoll_.start(kLinkPollInterval);
        return;
    }
    GoDark(ended_ ? QString(kEndedMessage) : UiText(Text::ConnectFailed));
}

void RemoteLive::GoDark(const QString& message) {
    linkPoll_.stop();
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        board_.Set(channel, &ChannelState::recording, false);
        board_.Set(channel, &ChannelState::motion, false);
        board_.Set(channel, &ChannelState::alarmMark, false);
        board_.Set(channel, &ChannelState::link, LinkStatus::Unreachable);
        board_.Set(channel, &ChannelState::message, message);
        channels_[channel]->bitRate.Clear();
    }
}

}  // namespace kelvo
