#include "core/local/live/StatusPoll.h"

#include "core/site/ChannelLine.h"

namespace kelvo {

void StatusPoll::PollCameraEvents() {
    for (int channel = 0; channel < settings_.ChannelCount(); ++channel)
        Poll(channel);
}

void StatusPoll::Poll(int channel) {
    if (FixedMessage(channel))
        return Reset(channel);

    LinkStatus status = live_.Camera(channel).GetLinkStatus();
    if (status == LinkStatus::NoLink)
        status = LinkStatus::Unreachable;
    const bool changed = status != board_.State(channel).link;
    Show(channel, status, status == LinkStatus::Streaming ? QString() : LinkStatusText(status));
    if (!changed)
        return;
    logs_.WriteLog(LogKind::System, ChannelLine(channel, LinkStatusText(status)));
    if (status != LinkStatus::Streaming)
        emit LinkFailed(channel, status);
}

void StatusPoll::Reset(int channel) {
    Show(channel, LinkStatus::Unreachable, FixedMessage(channel).value_or(UiText(Text::CameraConnecting)));
}

std::optional<QString> StatusPoll::FixedMessage(int channel) const {
    const auto camera = settings_.Camera(channel);
    if (!camera->EnableCam || camera->HideCam || !live_.Camera(channel).HasImplementation())
        return UiText(Text::NoIPCam);
    return camera->CameraType == CameraKind::Normal ? std::nullopt : std::optional(QString());
}

void StatusPoll::Show(int channel, LinkStatus status, const QString& message) {
    board_.Set(channel, &ChannelState::link, status);
    board_.Set(channel, &ChannelState::message, message);
}

}  // namespace kelvo
