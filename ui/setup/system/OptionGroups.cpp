#include "ui/setup/system/OptionGroups.h"

#include <QGridLayout>

#include "core/foundation/Formats.h"
#include "core/platform/Clock.h"
#include "core/site/SettingsChecks.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

using System = system_configure;

constexpr int kIndent = 22;
constexpr int kLogoutMinutes[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 180};

struct Switch {
    const char* name;
    const char* caption;
    bool System::*field;
};

QCheckBox* Box(SystemDraft& draft, const Switch& option) {
    return draft.CheckBox(option.name, option.caption, option.field);
}

QHBoxLayout* Row(const QWidgetList& controls, int indent = 0) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addStretch();
    return row;
}

// The caption takes the room that the control leaves.
QHBoxLayout* Captioned(const QString& caption, QWidget* control) {
    control->setAccessibleName(Translate(caption));
    auto* row = new QHBoxLayout;
    row->addWidget(new TLabel(caption), 1);
    row->addWidget(control);
    return row;
}

QStringList MonitorNumbers(const System& values) {
    QStringList numbers;
    for (int number = 1; number <= std::max(values.MonitorCount, 1); ++number)
        numbers << QString::number(number);
    return numbers;
}

// When the choice lands on the other live window's monitor, that window moves on.
void KeepApart(SystemDraft& draft, const QComboBox* choice, int System::*other) {
    QObject::connect(choice, &QComboBox::activated, &draft, [&draft, other](int monitor) {
        const int count = draft.Values().MonitorCount;
        if (count > 1 && draft.Values().*other == monitor)
            draft.Set(other, monitor + 1 < count ? monitor + 1 : monitor - 1);
    });
}

QLayout* AutoLogoutRow(SystemDraft& draft, bool editable) {
    auto* box = Named<QCheckBox>("CheckBoxAutoLogOut", "Auto Logout");
    auto* times = Named<QComboBox>("CBAutoLogoutSec");
    auto* unit = new TLabel("min");
    for (const int time : kLogoutMinutes)
        times->addItem(QString::number(time));
    box->setEnabled(editable);

    const auto take = [=, &draft] {
        draft.Set(&System::AutoLogout, box->isChecked() ? times->currentText().toInt() : 0);
    };
    QObject::connect(box, &QCheckBox::clicked, &draft, take);
    QObject::connect(times, &QComboBox::activated, &draft, take);
    draft.Follow(box, [=](const System& values) {
        const QString time = QString::number(values.AutoLogout);
        if (values.AutoLogout != 0 && times->findText(time) < 0)
            times->addItem(time);
        times->setCurrentText(time);
        box->setChecked(values.AutoLogout != 0);
        times->setEnabled(editable && box->isChecked());
        unit->setEnabled(editable && box->isChecked());
    });
    return Row({box, times, unit});
}

}  // namespace

QGroupBox* MonitorGroup(SystemDraft& draft) {
    QComboBox* live = draft.ComboBox("CBMultiMons1", &System::LiveFormMon, MonitorNumbers);
    QComboBox* playback = draft.ComboBox("CBMultiMons2", &System::PlayBackMon, MonitorNumbers);
    QComboBox* map = draft.ComboBox("CBMultiMons3", &System::EMapMon, MonitorNumbers);
    QComboBox* secondLive = draft.ComboBox("CBMultiMons4", &System::MultipleLiveMon, MonitorNumbers);
    KeepApart(draft, live, &System::MultipleLiveMon);
    KeepApart(draft, secondLive, &System::LiveFormMon);

    auto* group = new QGroupBox("MultiMonitor");
    auto* grid = new QGridLayout(group);
    grid->addLayout(Captioned("Live Form", live), 0, 0);
    grid->addLayout(Captioned("PlayBack Form", playback), 0, 1);
    grid->addLayout(Captioned("E-Map", map), 1, 0);
    grid->addLayout(Captioned("Multi-Live Form", secondLive), 1, 1);
    return group;
}

QGroupBox* LogGroup(SystemDraft& draft, QWidget* viewerButton) {
    auto* group = new QGroupBox("Log Write");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Box(draft, {"CheckSystemLog", "System log", &System::SystemLog}), 0, 0);
    grid->addWidget(Box(draft, {"CheckSensorLog", "Sensor log", &System::SensorLog}), 0, 1);
    grid->addWidget(Box(draft, {"CheckMotionLog", "Motion log", &System::MotionLog}), 1, 0);
    grid->addWidget(Box(draft, {"CheckUserLog", "User log", &System::UserLog}), 1, 1);
    grid->addWidget(viewerButton, 0, 2, 2, 1);
    return group;
}

QGroupBox* FormatGroup(SystemDraft& draft) {
    const auto today = [](const System&) {
        QStringList dates;
        for (int format = 0; format < kDateFormatCount; ++format)
            dates << FormatDateTimeBySetting(SystemClock().Now(), format, TimeDetail::DateOnly);
        return dates;
    };
    QComboBox* formats = draft.ComboBox("ComboDateFormat", &System::DateFormat, today);
    formats->setMinimumWidth(140);
    auto* group = new QGroupBox("Format Setting");
    group->setLayout(Captioned("Date Format", formats));
    return group;
}

QGroupBox* StartupGroup(SystemDraft& draft, SplitSlots splitSlots) {
    const auto layouts = [splitSlots](const System& values) {
        QStringList names;
        for (const SplitSlot& slot : splitSlots) {
            if (const SplitLayoutEntry* layout = LayoutOfKind(values.SplitList, slot.kind))
                names << layout->Name();
        }
        return names;
    };
    const QWidgetList windows = {
        Box(draft, {"CheckOpenPlayback", "PlayBack Form", &System::AutoOpenPlayback}),
        Box(draft, {"CheckOpenEmap", "E-Map", &System::AutoOpenEmap}),
        Box(draft, {"CheckOpenMultiLive", "Multi-Live Form", &System::AutoOpenMultiLive}),
    };
    draft.EnableWith(&System::AutoOpenEnable, windows);

    auto* group = Named<QGroupBox>("GroupStartup", "On Program Startup");
    auto* column = new QVBoxLayout(group);
    column->addWidget(Box(draft, {"CheckLoginLive", "Login on program startup", &System::LoginLive}));
    column->addWidget(Box(draft, {"CheckAutoOpen", "Auto open on program startup", &System::AutoOpenEnable}));
    column->addLayout(Row(windows, kIndent));
    column->addLayout(
        Captioned("Initial screen split", draft.ComboBox("ComboView", &System::InitSplit, layouts)));
    column->addLayout(Row({Box(draft, {"CheckFullScreen", "FullScreen", &System::FullScreen}),
                           Box(draft, {"CheckAutoTurn", "Channel Auto Swap", &System::AutoTurn})},
                          kIndent));
    column->addLayout(Captioned("Multi-Live initial screen split",
                                draft.ComboBox("ComboView2", &System::InitSplit2, layouts)));
    column->addLayout(Row({Box(draft, {"CheckFullScreen2", "FullScreen", &System::FullScreen2}),
                           Box(draft, {"CheckAutoTurn2", "Channel Auto Swap", &System::AutoTurn2})},
                          kIndent));
    return group;
}

QGroupBox* AuxiliaryGroup(SystemDraft& draft, const Features& features, QWidget* rebootButton,
                          QWidget* mailButton) {
    constexpr Switch kSwitches[] = {
        {"CheckKeyLock", "Keyboard lock[Windows key enable/disable]", &System::KBLock},
        {"CheckAutoRun", "Auto run the program on windows startup", &System::AutoRun},
        {"CheckOverwrite", "Overwrite When Diskfull", &System::OverwriteDisk},
        {"CheckMinLive", "Minimize live independently", &System::MinLive},
    };
    draft.EnableWith(&System::SchReboot, {rebootButton});
    draft.EnableWith(&System::UseEmail, {mailButton});

    auto* withProperties = new QGridLayout;
    withProperties->addWidget(Box(draft, {"CheckReboot", "Schedule auto reboot", &System::SchReboot}), 0, 0);
    withProperties->addWidget(rebootButton, 0, 1);
    withProperties->addWidget(Box(draft, {"CheckEmail", "Enable E-mail", &System::UseEmail}), 1, 0);
    withProperties->addWidget(mailButton, 1, 1);

    auto* group = new QGroupBox("Auxiliary Functions");
    auto* column = new QVBoxLayout(group);
    for (const Switch& option : kSwitches)
        column->addWidget(Box(draft, option));
    column->addLayout(withProperties);
    column->addLayout(AutoLogoutRow(draft, features.autoLogoutSetup));
    return group;
}

}  // namespace kelvo
