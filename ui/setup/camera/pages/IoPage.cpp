#include "ui/setup/camera/pages/IoPage.h"

#include <QTabWidget>

#include "core/foundation/Translator.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/pages/EventActionsTab.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;

constexpr int kOnOffSwitch = 0;
constexpr int kDelaySwitch = optolink::Outputs::kTriggerMode;
constexpr int kIntervalDigits = 2;

std::optional<int> IntervalRule(std::optional<int> typed) {
    return std::clamp(typed.value_or(0), 1, 60);
}

}  // namespace

IoPage::IoPage(CameraEditSession& session, const CameraTools& tools)
    : session_(session), sound_(tools.sound) {
    auto* outputs = new QWidget;
    auto* row = new QHBoxLayout(outputs);
    row->setContentsMargins({});
    row->addWidget(OutputModeGroup(), 1);
    row->addWidget(OutputContactGroup(), 1);
    ShowWhile(session, {outputs}, [&session](const Camera&) { return !session.Camera().SupportsDVR(); });

    auto* messages = Named<QTabWidget>("PageEventMsg");
    SkipHiddenTabsByKeys(messages);
    messages->addTab(new EventActionsTab(session, sound_, tools.folder, "Motion", &Camera::Motion),
                     "Motion Message");
    // An alarm input's actions are set up with the detections.
    messages->setTabVisible(
        messages->addTab(new EventActionsTab(session, sound_, tools.folder, "Alarm", &Camera::Alarm),
                         "Alarm Message"),
        false);
    setLayout(ColumnOf({outputs, messages}));
}

QGroupBox* IoPage::OutputModeGroup() {
    const auto modeButton = [this](const char* name, const char* caption, int mode) {
        auto* button = Named<QRadioButton>(name, caption);
        connect(button, &QRadioButton::clicked, this,
                [=, this] { session_.Set<int>(&Camera::OutputMode, mode); });
        Follow(session_, button,
               [=](const Camera& camera) { button->setChecked(camera.OutputMode == mode); });
        return button;
    };
    QWidget* interval =
        RowOf({new TLabel("Interval"),
               NumberEdit(session_, "OutputInterval", &Camera::OutputInterval, kIntervalDigits, IntervalRule),
               new TLabel("sec"), new TLabel("( 1 ~ 60 )")});
    EnableWhile(session_, {interval}, [](const Camera& camera) { return camera.OutputMode == kDelaySwitch; });

    QWidgetList rows{modeButton("OutputRadio1", "OnOff Switch", kOnOffSwitch),
                     modeButton("OutputRadio2", "Delay Switch", kDelaySwitch), interval};
    QGroupBox* group = GroupOf("Output", rows);
    EnableWhile(session_, {group}, [this](const Camera&) { return session_.Capabilities().outputCount > 0; });
    return group;
}

// The contacts are the recorder's own setting, so they can be set for a camera that does not answer.
// No request sets them: where they cannot be set, the lists show them as the recorder tells them.
QGroupBox* IoPage::OutputContactGroup() {
    const bool isOffered = session_.GetSite().GetFeatures().outputContactSetup;
    FormRows rows;
    for (int output = 0; output < Camera::kOutputCount; ++output) {
        auto* list = new QComboBox;
        list->setObjectName(QString("ComboBoxOutput%1").arg(output + 1));
        list->addItems({"N.O.", "N.C."});
        connect(list, &QComboBox::activated, this, [=, this](int item) {
            session_.Edit([=](ChannelSettings& values) { values.camera.OutputIsNC[output] = item == 1; });
        });
        if (!isOffered)
            list->setToolTip(Translate("Set in the recorder's own camera set-up"));
        Follow(session_, list,
               [=](const Camera& camera) { list->setCurrentIndex(int(camera.OutputIsNC[output])); });
        EnableWhile(session_, {list}, [=, this](const Camera&) {
            return isOffered && (!session_.IsCameraRead() || output < session_.Capabilities().outputCount);
        });
        rows.emplace_back(QString("Output %1").arg(output + 1), list);
    }
    return FormOf("Output Setting", rows);
}

}  // namespace kelvo
