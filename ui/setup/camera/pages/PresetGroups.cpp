#include "ui/setup/camera/pages/PresetGroups.h"

#include "core/site/PtzRouting.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;

constexpr int kLongestPresetName = 20;
const QStringList kNone = {"------"};

int ValueOf(const QComboBox* list) {
    return list->currentData().toInt();
}

// A list that is tied to no field. It keeps its choice until another channel shows.
QComboBox* FreeList(CameraEditSession& session, const char* name, const std::function<Choices()>& choices) {
    auto* list = Named<QComboBox>(name);
    QObject::connect(&session, &CameraEditSession::Reloaded, list, &QComboBox::clear);
    Follow(session, list, [=](const Camera&) { ShowChoices(*list, choices(), ValueOf(list)); });
    return list;
}

bool IsUnset(const CameraEditSession& session, int number) {
    return session.Values().presetNames.at(number) == kUnsetPreset;
}

QString NumberOnly(int number) {
    return QString::number(number) + ':';
}

// "------" for none, then the camera's presets by their numbers. One removed since the last save keeps
// its place, with its number only.
Choices PresetChoices(const CameraEditSession& session) {
    Choices choices = Positions(kNone);
    const PresetNames& names = session.Values().presetNames;
    const PresetNames& before = session.Base().presetNames;
    for (int number = 1; session.IsCameraRead() && number < std::ssize(names); ++number) {
        if (!names[number].isEmpty() && !IsUnset(session, number))
            choices.push_back({names[number], number});
        else if (IsUnset(session, number) && !before[number].isEmpty() && before[number] != kUnsetPreset)
            choices.push_back({NumberOnly(number), number});
    }
    return choices;
}

// The same, and last the lowest free number that is not listed, under which a new preset can be stored.
Choices PresetChoicesAndVacancy(const CameraEditSession& session) {
    Choices choices = PresetChoices(session);
    const PresetNames& names = session.Values().presetNames;
    for (int number = 1; session.IsCameraRead() && number < std::ssize(names); ++number) {
        if (IsUnset(session, number) && !std::ranges::count(choices, number, &Choice::value)) {
            choices.push_back({NumberOnly(number), number});
            break;
        }
    }
    return choices;
}

// A removed preset is kept as the camera reports it, so that a preset stored with an empty name is told
// from it when the stored names are sent back.
void WritePreset(CameraEditSession& session, PtzOperation operation, int number, const QString& name) {
    const QString text = NumberOnly(number) + name;
    if (number > 0 && SendToHead(session, operation, text))
        session.Edit([&](ChannelSettings& values) {
            values.presetNames.at(number) = operation == PtzOperation::RemovePreset ? kUnsetPreset : text;
        });
}

}  // namespace

bool SendToHead(CameraEditSession& session, PtzOperation operation, const PtzArgument& argument) {
    const bool isConnected = session.Camera().IsConnected();
    if (isConnected)
        session.Camera().PTZControl(operation, argument);
    return isConnected;
}

QGroupBox* PresetGroup(CameraEditSession& session) {
    QComboBox* point =
        FreeList(session, "PresetPoint", [&session] { return PresetChoicesAndVacancy(session); });
    auto* name = Named<QLineEdit>("PresetName");
    name->setMaxLength(kLongestPresetName);
    QObject::connect(&session, &CameraEditSession::Reloaded, name, &QLineEdit::clear);
    QObject::connect(point, &QComboBox::activated, &session, [=, &session] {
        name->setText(point->currentText().section(':', 1));
        if (ValueOf(point) > 0 && !IsUnset(session, ValueOf(point)))
            SendToHead(session, PtzOperation::GoToPreset, ValueOf(point));
    });

    QWidget* store = WithCaption(ActionButton("BitBtnPreset", "Preset", [=, &session] {
        WritePreset(session, PtzOperation::SetPreset, ValueOf(point), name->text());
    }));
    QWidget* remove = WithCaption(ActionButton("BitBtnRemove", "Remove", [=, &session] {
        name->clear();
        if (!IsUnset(session, ValueOf(point)))
            WritePreset(session, PtzOperation::RemovePreset, ValueOf(point), {});
    }));
    if (!session.GetSite().GetFeatures().presetRemoval)
        remove->hide();
    return FormOf("Preset Setup", {{"Point", point}, {"Point Name", name}, {" ", RowOf({store, remove})}});
}

QGroupBox* AlarmPresetGroup(CameraEditSession& session) {
    QComboBox* point = FreeList(session, "AlarmPoint", [&session] {
        return Positions(
            kNone + NumbersFrom(1, std::min(session.Capabilities().inputCount, Camera::kAlarmPointCount)));
    });
    QComboBox* preset = FreeList(session, "AlarmPointPreset", [&session] { return PresetChoices(session); });
    QObject::connect(point, &QComboBox::activated, &session, [=, &session] {
        preset->setCurrentIndex(
            preset->findData(session.Values().camera.AlarmPointPreset.at(ValueOf(point))));
    });
    TFlatBitBtn* set = ActionButton("BitBtnAlarmSet", "Set", [=, &session] {
        if (ValueOf(point) > 0 && session.Camera().IsConnected())
            session.Edit([=](ChannelSettings& values) {
                values.camera.AlarmPointPreset.at(ValueOf(point)) = ValueOf(preset);
            });
    });
    return GroupOf(
        "Alarm Setup",
        {new TLabel("Alarm Point"), point, new TLabel("Preset Point"), preset, new ButtonBay({set})},
        Qt::Horizontal);
}

QGroupBox* CustomCommandGroup(CameraEditSession& session, const CameraTools& tools) {
    SettingsService& settings = session.GetSite().Settings();
    QComboBox* group = FieldList(session, "ComboCmdGroup", &Camera::PTZType, [&settings] {
        QStringList names = kNone;
        for (const auto commands = settings.PtzCommands(); const TC_Info& info : commands->TCList)
            names << info.Name;
        return Positions(names);
    });
    QComboBox* command = FreeList(session, "CustomCommand",
                                  [&settings] { return Positions(settings.PtzCommands()->CustomActions); });
    EnableWhile(session, {command}, [](const Camera& camera) { return camera.PTZType > 0; });
    QObject::connect(command, &QComboBox::textActivated, &session, [&](const QString& action) {
        SendCustomAction(session.Camera(), session.Values().camera, *settings.PtzCommands(), action);
    });
    // The editor has saved, and the channel's group may be gone.
    QObject::connect(&settings, &SettingsService::SystemChanged, group, [&, group] {
        const int chosen = session.Values().camera.PTZType;
        if (group->isVisible())
            session.Set<int>(&Camera::PTZType, settings.PtzCommands()->Group(chosen) ? chosen : 0);
    });

    FormRows rows = {{"Commands Group", group}, {"Command", command}};
    if (tools.editPtzCommands) {
        const auto edit = [&, group] { tools.editPtzCommands(group->window(), session.Channel()); };
        rows.emplace_back(" ", WithCaption(ActionButton("BtnTCEdit", "PTZ Custom Commands Editor", edit)));
    }
    return FormOf("Custom Commands Group", rows);
}

}  // namespace kelvo
