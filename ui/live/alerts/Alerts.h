#pragma once

#include <QPointer>
#include <QTimer>

#include "core/site/LiveSource.h"
#include "core/video/sound/AlarmSound.h"
#include "ui/live/panes/PaneGrid.h"

namespace kelvo {

// Sounds events and pops their channels up, each for its time or until the operator clicks a pane.
class Alerts : public QObject {
    Q_OBJECT

public:
    // Brings the program back from the tray and names the grid for a pop-up; null when none can show it.
    using Stage = std::function<PaneGrid*()>;
    // Whether the window of a grid may have its view changed now. A pop-up whose time is up while it
    // may not is undone once it may.
    using Attends = std::function<bool(const PaneGrid&)>;

    Alerts(LiveSource& live, SoundDevices& devices);

    void SetStage(Stage stage, Attends attends = {}) {
        stage_ = std::move(stage);
        attends_ = std::move(attends);
    }
    // Stops the sounds. A pop-up stays as the operator's own view.
    void Acknowledge();

private:
    struct Siren {
        explicit Siren(SoundDevices& devices);
        void Start(const event_message& actions, std::vector<int16_t> buzzer);

        AlarmSound sound;
        QTimer timer;
    };

    void Raise(const ChannelEvent& event, const event_message& actions);
    void PopUp(int channel, std::chrono::seconds duration);
    bool IsPoppedUp() const { return grid_ && grid_->Enlarged() == channel_; }
    // When its time is up.
    void EndPopUp();
    void Undo();

    // Apart, so that a short motion sound does not end an alarm's.
    Siren motionSiren_;
    Siren alarmSiren_;

    Stage stage_;
    Attends attends_;
    QPointer<PaneGrid> grid_;
    int channel_ = PaneGrid::kNone;
    bool resumesAutoTurn_ = false;
    int selectedBefore_ = PaneGrid::kNone;  // by the operator, before the pop-up
    QTimer popUpTimer_;
};

}  // namespace kelvo
