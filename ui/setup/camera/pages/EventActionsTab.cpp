#include "ui/setup/camera/pages/EventActionsTab.h"

#include <QFileDialog>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kSecondsDigits = 6;
constexpr int kDefaultSeconds = 10;
constexpr int kFileEditWidth = 380;

}  // namespace

template <class Value>
CameraField<Value> EventActionsTab::FieldOf(Value event_message::*member) const {
    return [actions = actions_, member](sys_camera_set& camera) -> Value& { return camera.*actions.*member; };
}

EventActionsTab::EventActionsTab(CameraEditSession& session, AlarmSound& sound, QString soundFolder,
                                 QString event, event_message sys_camera_set::*actions)
    : session_(session),
      sound_(sound),
      soundFolder_(std::move(soundFolder)),
      event_(std::move(event)),
      actions_(actions),
      form_(new QFormLayout(this)) {
    form_->setHorizontalSpacing(24);
    form_->addRow(FieldBox(session, "CheckBox" + event_ + "Mail", "E-Mail", FieldOf(&event_message::Mail)));
    AddTimedAction("Sound", "Play Sound", &event_message::Sound, &event_message::SoundTimer);
    form_->addRow(new QWidget, SoundChoice());
    AddTimedAction("Popup", "Pop Up", &event_message::Popup, &event_message::PopupTimer);
    form_->addRow(
        WithCaption(ActionButton("Btn" + event_ + "MsgToAll", "Apply to All", [this] { ApplyToAll(); })));
}

void EventActionsTab::AddTimedAction(const QString& name, const QString& caption, bool event_message::*isOn,
                                     int event_message::*seconds) {
    QWidget* time = RowOf({NumberEdit(session_, "Edit" + event_ + name + "Timer", FieldOf(seconds),
                                      kSecondsDigits, Duration(kDefaultSeconds)),
                           new TLabel("sec")});
    QCheckBox* box = FieldBox(session_, "CheckBox" + event_ + name, caption, FieldOf(isOn));
    box->setMinimumHeight(time->sizeHint().height());
    form_->addRow(box, time);
    Follow(session_, time, [=, this](const auto&) { time->setEnabled(Actions().*isOn); });
}

QWidget* EventActionsTab::SoundChoice() {
    const auto kindButton = [this](SoundKind kind, const char* caption) {
        auto* button = new QRadioButton(caption);
        button->setObjectName(QString("RadioButton%1Sound%2").arg(event_).arg(int(kind) + 1));
        connect(button, &QRadioButton::clicked, this,
                [=, this] { session_.Set(FieldOf(&event_message::SoundType), kind); });
        Follow(session_, button, [=, this](const auto&) { button->setChecked(Actions().SoundType == kind); });
        return button;
    };
    QWidget* choice = RowOf({kindButton(SoundKind::Buzzer, "Buzzer"),
                             kindButton(SoundKind::File, "Sound File"), SoundFileControls()});
    EnableWhile(session_, {choice}, [this](const auto&) { return Actions().Sound; });
    return choice;
}

QWidget* EventActionsTab::SoundFileControls() {
    QLineEdit* path = FieldEdit(session_, "Edit" + event_ + "SoundFile", FieldOf(&event_message::SoundFile));
    path->setReadOnly(true);
    path->setFixedWidth(kFileEditWidth);
    TFlatBitBtn* choose = ActionButton("Btn" + event_ + "SelectFile", "...", [this] { ChooseSoundFile(); });
    SetHint(choose, Text::AlarmSoundFile);
    TFlatBitBtn* play = ActionButton("Btn" + event_ + "Play", "Play", [this] {
        sound_.PlayFile(Actions().SoundFile, AlarmSound::Rounds::One);
    });
    SetHint(play, Text::PlaySound);

    QWidget* controls = RowOf({path, new ButtonBay({choose, play})});
    EnableWhile(session_, {controls}, [this](const auto&) { return Actions().SoundType == SoundKind::File; });
    return controls;
}

void EventActionsTab::ChooseSoundFile() {
    sound_.Stop();
    const QString path = QFileDialog::getOpenFileName(this, Translate("Sound File"), soundFolder_,
                                                      Translate("Wave File") + " (*.wav)");
    if (QFileInfo::exists(path))
        session_.Set(FieldOf(&event_message::SoundFile), path);
}

void EventActionsTab::ApplyToAll() {
    const event_message source = Actions();
    session_.EditEveryChannel([&](ChannelSettings& values) { values.camera.*actions_ = source; });
}

}  // namespace kelvo
