#include "core/local/live/LocalLive.h"

#include <QCoreApplication>

#include "core/commands/CameraKeys.h"
#include "core/site/ChannelLine.h"
#include "core/streamhub/StreamHub.h"
#include "core/video/camera/CCameraMpeg4.h"

namespace kelvo {
namespace {

// Keys that a camera lacks are offered where its protocol has them, and by clients, which cannot know.
PtzRefused NoteRefusals(CLogFileManager& logs) {
    return [&logs](int channel, PtzOperation operation) {
        const auto* key = std::ranges::find(VORN_NET::kPtzKeys, operation, &VORN_NET::PtzKeyRow::operation);
        const QString name = key != std::end(VORN_NET::kPtzKeys)
                                 ? QString::fromLatin1(VORN_NET::RowOf(key->command).name)
                                 : QString("PTZ operation %1").arg(int(operation));
        logs.WriteLog(LogKind::System, ChannelLine(channel, "The camera refused " + name));
    };
}

// Whoever asked for it, a switch that the camera refused leaves one line, with the camera's reason.
OutputsRefused NoteOutputRefusals(CLogFileManager& logs) {
    return [&logs](int channel, const QString& what, const QString& reason) {
        logs.WriteLog(LogKind::System, ChannelLine(channel, "The camera refused " + what + ": " + reason));
    };
}

}  // namespace

LocalLive::LocalLive(const SettingsStore& settings, optolink::Library& library, StorageSystem& storage,
                     CLogFileManager& logs, const Clock& clock)
    : settings_(settings),
      library_(library),
      clock_(clock),
      channels_(settings.ChannelCount()),
      board_(*this, settings.ChannelCount()),
      recording_(settings, storage, board_, logs, clock),
      events_(settings, *this, board_, logs),
      poll_(settings, *this, board_, logs) {
    // Any write of the outputs, such as one of the recorder's own buttons, is what the recorder then holds.
    const kelvo::OutputsWritten written = [this](int channel, const std::array<bool, 4>& states) {
        QMetaObject::invokeMethod(this, [=, this] { emit OutputsWritten(channel, states); });
    };
    const CameraFactory factory = NetworkCameras(library, std::bind_front(&LocalLive::OnChannelFrame, this),
                                                 NoteRefusals(logs), NoteOutputRefusals(logs), written);
    for (int channel = 0; channel < settings.ChannelCount(); ++channel)
        cameras_.push_back(std::make_unique<CCamera>(factory, sys_camera_set{}, channel));

    connect(&poll_, &StatusPoll::LinkFailed, this, [this](int channel, LinkStatus status) {
        channels_[channel].intake.Interrupt();
        RecordAll(channel, events_.HandleLinkFailure(channel, status, clock_.Now()));
        channels_[channel].eventsEndedByLoss = true;
        recording_.EndStream(channel);
    });
    // Where only the picture was lost, the camera's events went on, and it tells them only as they change:
    // it is asked for those that are still on.
    connect(&poll_, &StatusPoll::LinkOpened, this, [this](int channel) {
        if (std::exchange(channels_[channel].eventsEndedByLoss, false))
            Camera(channel).TellEventsAgain();
    });
}

LiveSource::Subscription LocalLive::Subscribe(int channel, FrameSink sink) {
    return channels_.at(channel).subscribers.Add(std::move(sink));
}

std::optional<StreamInfo> LocalLive::Stream(int channel) const {
    const FramePtr frame = SystemFrame(channel);
    return frame ? StreamInfo::From(*frame) : std::nullopt;
}

void LocalLive::SetManualRecording(bool on) {
    if (on == recording_.IsManual())
        return;
    recording_.SetManual(on);
    emit ManualRecordingChanged(on);
}

void LocalLive::SetDisplayOverloaded(bool overloaded) {
    if (overloaded_.exchange(overloaded) != overloaded)
        emit DisplayOverloadChanged(overloaded);
}

void LocalLive::OnChannelFrame(int channel, FramePtr frame) {
    if (!frame || channel < 0 || channel >= std::ssize(channels_) || isClosed_)
        return;
    const auto camera = settings_.Camera(channel);
    frame = channels_[channel].intake.Admit(std::move(frame), camera->EncryptKey);
    if (!frame || (frame->IsEvent() && !PassEvent(channel, *frame)))
        return;

    recording_.Record(channel, frame);
    if (!camera->HideCam)
        VORN_NET::VORN_M4_ServerWriteFrame(channel, *frame);
    Show(channel, frame, *camera);
    NoticeStart(channel, *frame);
}

// False when the frame is malformed, or tells what the channel's events stand at already.
bool LocalLive::PassEvent(int channel, const tagFrame& frame) {
    const std::optional<EventReport> report = EventReport::From(channel, frame);
    if (!report || !events_.IsChange(*report))
        return false;
    QMetaObject::invokeMethod(
        &events_, [=, this] { events_.Handle(*report); }, Qt::QueuedConnection);
    return true;
}

void LocalLive::Show(int channel, const FramePtr& frame, const sys_camera_set& camera) {
    ChannelIntake& intake = channels_[channel].intake;
    bool shown = false;
    if (frame->type == FrameType::System)
        shown = true;
    else if (camera.HideCam)
        intake.WaitForKeyFrame();
    else if (frame->IsVideo())
        shown = intake.IsToShow(*frame, camera.PlayIFrameOnly || overloaded_);
    else
        shown = frame->type == FrameType::Audio && !overloaded_;

    if (shown)
        channels_[channel].subscribers.Deliver(frame);
}

// A status text is not to cover the first pictures until the next poll.
void LocalLive::NoticeStart(int channel, const tagFrame& frame) {
    std::atomic<bool>& isStarting = channels_[channel].isStarting;
    if (frame.type == FrameType::System)
        isStarting = true;
    if (!frame.IsVideo() || !isStarting.exchange(false))
        return;
    const auto poll = [=, this] {
        if (Camera(channel).GetLinkStatus() == LinkStatus::Streaming)
            poll_.Poll(channel);
    };
    QMetaObject::invokeMethod(this, poll, Qt::QueuedConnection);
}

void LocalLive::RecreateCamera(int channel) {
    if (isClosed_)
        return;
    Camera(channel).Disconnect();
    QCoreApplication::sendPostedEvents(&events_);
    RecordAll(channel, events_.EndEvents(channel, clock_.Now()));
    recording_.EndStream(channel);
    channels_[channel].intake.Interrupt();

    Camera(channel).Recreate(*settings_.Camera(channel), channel);
    poll_.Reset(channel);
}

void LocalLive::CloseCameras() {
    library_.CloseAll();
    // All at once: each may give its last writes a moment, and the stop waits for the slowest only.
    {
        std::vector<std::jthread> closing;
        for (const auto& camera : cameras_)
            closing.emplace_back([&camera] { camera->Disconnect(); });
    }
    isClosed_ = true;
    QCoreApplication::sendPostedEvents(&events_);
    const FileTime now = clock_.Now();
    for (int channel = 0; channel < std::ssize(cameras_); ++channel)
        RecordAll(channel, events_.EndEvents(channel, now));
}

void LocalLive::RecordAll(int channel, const std::vector<FramePtr>& frames) {
    for (const FramePtr& frame : frames)
        recording_.Record(channel, frame);
}

}  // namespace kelvo
