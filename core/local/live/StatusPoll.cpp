#include "core/local/live/StatusPoll.h"

#include "core/site/ChannelLine.h"

namespace kelvo {

void StatusPoll::PollCameraEvents() {
    for (int channel = 0; channel < settings_.ChannelCount(); ++channel)
        Poll(channel);
}

void StatusPoll::Take(int channel, bool waitIsOver) {
    if (FixedMessage(channel))
        return Reset(channel);

    CCamera& camera = live_.Camera(channel);
    const LinkStatus polled = camera.GetLinkStatus();
    const LinkStatus status = polled == LinkStatus::NoLink ? LinkStatus::Unreachable : polled;
    std::optional<LinkFailure> failure;
    if (!IsConnected(status)) {
        failure = camera.LastLinkFailure();
        if (!failure && waitIsOver && polled == LinkStatus::NoLink)
            failure = LinkFailure{.cause = LinkFailure::Cause::NoAnswer};
    }
    const LinkStatus before = board_.State(channel).link;
    const bool changed = status != before;
    const bool attemptEnded = IsConnected(status) || failure || polled != LinkStatus::NoLink;
    const bool firstEnded = attempting_.at(channel) && attemptEnded;
    Show(channel, status, status == LinkStatus::Streaming ? QString() : LinkStatusText(status));
    if (attemptEnded)
        attempting_[channel] = false;
    if (!changed && !firstEnded) {
        LogEvents(channel, status == LinkStatus::Streaming && camera.EventsStopped());
        return;
    }
    // A lost link ends the events in its own line.
    eventsStopped_[channel] = false;
    logs_.WriteLog(LogKind::System,
                   ChannelLine(channel, failure ? LinkFailureLine(*failure) : LinkStatusText(status)));
    if (changed && status != LinkStatus::Streaming)
        emit LinkFailed(channel, status);
    if (IsConnected(status) && !IsConnected(before))
        emit LinkOpened(channel);
}

void StatusPoll::LogEvents(int channel, bool stopped) {
    if (std::exchange(eventsStopped_[channel], stopped) != stopped) {
        logs_.WriteLog(LogKind::System, ChannelLine(channel, stopped ? "The camera's events stopped coming"
                                                                     : "The camera's events come again"));
    }
}

void StatusPoll::Reset(int channel) {
    attempting_.at(channel) = true;
    eventsStopped_.at(channel) = false;
    Show(channel, LinkStatus::Unreachable, FixedMessage(channel).value_or(UiText(Text::CameraConnecting)));
}

void StatusPoll::GiveUp(int channel, bool waitedAll) {
    Take(channel, waitedAll);
    live_.Camera(channel).Disconnect();
    attempting_.at(channel) = false;
    if (!FixedMessage(channel))
        Show(channel, LinkStatus::Unreachable, LinkStatusText(LinkStatus::Unreachable));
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
