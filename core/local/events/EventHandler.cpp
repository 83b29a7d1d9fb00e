#include "core/local/events/EventHandler.h"

#include "core/site/ChannelLine.h"
#include "core/site/EventActions.h"

namespace kelvo {
namespace {

QString MailText(const ChannelEvent& event) {
    if (event.kind == EventKind::Motion)
        return "Motion";
    if (event.kind == EventKind::AlarmInput)
        return UiText(Text::AlarmIn) + ' ' + QString::number(event.detail);
    return DetectTypeName(DetectType(event.detail));
}

QString LogText(const ChannelEvent& event) {
    if (event.kind == EventKind::Motion)
        return UiText(Text::Motion);
    if (event.kind == EventKind::AlarmInput)
        return "Alarm";
    return "Detect : " + DetectTypeName(DetectType(event.detail));
}

// An input's end names the input, and a detection's its DetectType, as the camera's do.
FramePtr EndFrame(FrameType type, FileTime time, uint8_t detail = 0) {
    const uint8_t off[] = {0, detail};
    return FrameFactor::CreateFrame(type, time, std::span(off, type == FrameType::Motion ? 1 : 2));
}

}  // namespace

EventHandler::EventHandler(const SettingsStore& settings, LiveSource& live, ChannelBoard& board,
                           CLogFileManager& logs)
    : settings_(settings),
      live_(live),
      board_(board),
      logs_(logs),
      running_(settings.ChannelCount()),
      told_(settings.ChannelCount()) {}

bool EventHandler::IsChange(const EventReport& report) {
    const ChannelEvent& event = report.event;
    if (report.IsCount() || event.channel < 0 || event.channel >= std::ssize(told_))
        return true;
    const Subject subject(event.kind, event.kind == EventKind::Motion ? 0 : event.detail);
    const std::lock_guard lock(toldMutex_);
    std::set<Subject>& told = told_[event.channel];
    const bool changes = event.on ? told.insert(subject).second : told.erase(subject) > 0;
    // A detection that stays on may tell where its object has moved to.
    return changes || report.object.has_value();
}

void EventHandler::Handle(const EventReport& report) {
    const ChannelEvent& event = report.event;
    if (event.kind == EventKind::Detection)
        emit live_.OverlayChanged(event.channel, report.Overlay());

    if (report.IsCount()) {
        emit PeopleCounted(event.channel, report.countIn, report.countOut);
    } else {
        Running& running = running_[event.channel];
        if (event.kind == EventKind::Motion) {
            if (std::exchange(running.motion, event.on) == event.on)
                return;
        } else {
            const auto begun = std::ranges::find_if(running.alarms, [&](const ChannelEvent& alarm) {
                return alarm.kind == event.kind && alarm.detail == event.detail;
            });
            const bool wasOn = begun != running.alarms.end();
            if (wasOn == event.on && event.kind == EventKind::AlarmInput)
                return;
            if (wasOn)
                running.alarms.erase(begun);
            if (event.on)
                running.alarms.push_back(event);
        }
        Mark(event);
        Log(event);
        emit live_.EventOccurred(event);
    }
    if (event.on)
        Act(event, MailText(event));
}

std::vector<FramePtr> EventHandler::HandleLinkFailure(int channel, LinkStatus status, FileTime now) {
    if (status == LinkStatus::VideoLoss || status == LinkStatus::Unreachable) {
        Act({channel, EventKind::VideoLoss, int(DetectType::VideoLoss), true, now},
            UiText(status == LinkStatus::VideoLoss ? Text::VideoLoss : Text::ConnectFailed));
    }
    return EndEvents(channel, now);
}

std::vector<FramePtr> EventHandler::EndEvents(int channel, FileTime now) {
    const Running running = std::exchange(running_[channel], {});
    {
        const std::lock_guard lock(toldMutex_);
        told_[channel].clear();
    }
    board_.Set(channel, &ChannelState::motion, false);
    std::vector<FramePtr> ends;
    if (running.motion)
        ends.push_back(EndFrame(FrameType::Motion, now));
    for (const ChannelEvent& alarm : running.alarms) {
        ends.push_back(EndFrame(alarm.kind == EventKind::AlarmInput ? FrameType::Alarm : FrameType::Detection,
                                now, uint8_t(alarm.detail)));
    }
    if (running.motion)
        Log({channel, EventKind::Motion, 0, false, now});
    for (ChannelEvent end : running.alarms) {
        end.on = false;
        end.time = now;
        Log(end);
    }
    return ends;
}

void EventHandler::Mark(const ChannelEvent& event) {
    const bool shown = event.on && !settings_.Camera(event.channel)->HideCam;
    if (event.kind == EventKind::Motion)
        board_.Set(event.channel, &ChannelState::motion, shown);
    else if (shown)
        board_.Set(event.channel, &ChannelState::alarmMark, true);
}

void EventHandler::Log(const ChannelEvent& event) {
    const QString text = LogText(event) + ' ' + UiText(event.on ? Text::Start : Text::Stop);
    logs_.WriteLog(event.kind == EventKind::Motion ? LogKind::Motion : LogKind::Sensor,
                   ChannelLine(event.channel, text));
}

void EventHandler::Act(const ChannelEvent& event, const QString& mailText) {
    event_message actions = ActionsFor(event, *settings_.Camera(event.channel));
    if (actions.PopupChannel >= settings_.ChannelCount())
        actions.PopupChannel = -1;

    if (actions.GoToPreset)
        SendPresets(actions.PresetSteps);
    if (actions.Mail)
        emit MailDue(event.channel, event.time, mailText);
    if (actions.Sound || actions.PopupChannel >= 0)
        emit live_.AlertDue(event, actions);
}

void EventHandler::SendPresets(const QString& steps) {
    for (const auto [channel, preset] : ParsePresetSteps(steps)) {
        if (channel >= 0 && channel < settings_.ChannelCount() && live_.Camera(channel).IsConnected())
            live_.Camera(channel).PTZControl(PtzOperation::GoToPreset, preset);
    }
}

}  // namespace kelvo
