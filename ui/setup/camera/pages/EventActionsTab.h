#pragma once

#include <QWidget>

#include "core/video/sound/AlarmSound.h"
#include "ui/setup/camera/FieldControls.h"

namespace kelvo {

// The mail, the sound and the pop-up that one kind of event sets off.
class EventActionsTab : public QWidget {
    Q_OBJECT

public:
    // `event` goes into the names of the controls.
    EventActionsTab(CameraEditSession& session, AlarmSound& sound, QString soundFolder, QString event,
                    event_message sys_camera_set::*actions);

private:
    const event_message& Actions() const { return session_.Values().camera.*actions_; }
    template <class Value>
    CameraField<Value> FieldOf(Value event_message::*member) const;

    void AddTimedAction(const QString& name, const QString& caption, bool event_message::*isOn,
                        int event_message::*seconds);
    QWidget* SoundChoice();
    QWidget* SoundFileControls();
    void ChooseSoundFile();
    void ApplyToAll();

    CameraEditSession& session_;
    AlarmSound& sound_;
    const QString soundFolder_;
    const QString event_;
    event_message sys_camera_set::*const actions_;
    QFormLayout* const form_;
};

}  // namespace kelvo
