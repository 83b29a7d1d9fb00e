#include "ui/live/alerts/Alerts.h"

#include "core/foundation/Buzzer.h"

namespace kelvo {
namespace {

// Without a duration it never runs out.
void Restart(QTimer& timer, std::chrono::seconds duration) {
    constexpr std::chrono::seconds kLongest = 24h;
    timer.setSingleShot(true);
    if (duration > 0s)
        timer.start(std::min(duration, kLongest));
    else
        timer.stop();
}

}  // namespace

Alerts::Siren::Siren(SoundDevices& devices) : sound(devices) {
    timer.callOnTimeout([this] { sound.Stop(); });
}

void Alerts::Siren::Start(const event_message& actions, std::vector<int16_t> buzzer) {
    if (actions.SoundType == SoundKind::Buzzer)
        sound.PlayBuzzer(std::move(buzzer));
    else
        sound.PlayFile(actions.SoundFile);
    Restart(timer, std::chrono::seconds(actions.SoundTimer));
}

Alerts::Alerts(LiveSource& live, SoundDevices& devices) : motionSiren_(devices), alarmSiren_(devices) {
    connect(&live, &LiveSource::AlertDue, this, &Alerts::Raise);
    connect(&popUpTimer_, &QTimer::timeout, this, &Alerts::EndPopUp);
}

void Alerts::Acknowledge() {
    motionSiren_.sound.Stop();
    alarmSiren_.sound.Stop();
    grid_.clear();
}

void Alerts::Raise(const ChannelEvent& event, const event_message& actions) {
    if (actions.Sound && event.kind == EventKind::Motion)
        motionSiren_.Start(actions, BeepMotionPattern());
    else if (actions.Sound)
        alarmSiren_.Start(actions, BeepAlarmPattern());
    if (actions.PopupChannel >= 0)
        PopUp(actions.PopupChannel, std::chrono::seconds(actions.PopupTimer));
}

void Alerts::PopUp(int channel, std::chrono::seconds duration) {
    PaneGrid* grid = stage_ ? stage_() : nullptr;
    if (!grid)
        return;
    const bool followsAnother = grid == grid_ && IsPoppedUp();
    const bool isOperatorsView = !followsAnother && grid->Enlarged() == channel;
    const bool wasTurning = followsAnother ? resumesAutoTurn_ : grid->IsAutoTurning();
    const int selectedBefore = grid->Selected();
    if (isOperatorsView || !grid->Enlarge(channel))
        return;
    if (grid != grid_)
        Undo();
    if (!followsAnother)
        selectedBefore_ = selectedBefore;
    grid_ = grid;
    channel_ = channel;
    resumesAutoTurn_ = wasTurning;
    Restart(popUpTimer_, duration);
}

// A window that the operator is away from keeps the pop-up until the operator is back.
void Alerts::EndPopUp() {
    constexpr std::chrono::milliseconds kRecheck = 600ms;
    if (IsPoppedUp() && attends_ && !attends_(*grid_)) {
        popUpTimer_.start(kRecheck);
        return;
    }
    Undo();
}

// A view that the operator has chosen in the meantime is left alone; else the operator's page comes back
// with its selected pane.
void Alerts::Undo() {
    if (IsPoppedUp()) {
        grid_->Restore();
        if (grid_->IsOnPage(selectedBefore_))
            grid_->Select(selectedBefore_);
        grid_->SetAutoTurn(resumesAutoTurn_);
    }
    grid_.clear();
}

}  // namespace kelvo
