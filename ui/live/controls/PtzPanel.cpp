#include "ui/live/controls/PtzPanel.h"

#include "core/site/PtzRouting.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kSpeedCount = 10;

constexpr struct Arrow {
    const char* objectName;
    const char* caption;
    PtzOperation step;
    PtzOperation held;
} kArrows[] = {
    {"BitBtnUp", "Up", PtzOperation::Up, PtzOperation::StartUp},
    {"BitBtnDown", "Down", PtzOperation::Down, PtzOperation::StartDown},
    {"BitBtnLeft", "Left", PtzOperation::Left, PtzOperation::StartLeft},
    {"BitBtnRight", "Right", PtzOperation::Right, PtzOperation::StartRight},
};

constexpr struct LensButton {
    const char* objectName;
    const char* caption;
    PtzOperation operation;
    bool PtzProtocol::*offered;
} kLensButtons[] = {
    {"BitBtnZi", "Zoom In", PtzOperation::ZoomIn, &PtzProtocol::zoom},
    {"BitBtnZo", "Zoom Out", PtzOperation::ZoomOut, &PtzProtocol::zoom},
    {"BitBtnFi", "Focus In", PtzOperation::FocusIn, &PtzProtocol::focus},
    {"BitBtnFo", "Focus Out", PtzOperation::FocusOut, &PtzProtocol::focus},
    {"BitBtnIRISl", "IRIS Large", PtzOperation::IrisOpen, &PtzProtocol::iris},
    {"BitBtnIRISs", "IRIS Small", PtzOperation::IrisClose, &PtzProtocol::iris},
};

}  // namespace

PtzPanel::PtzPanel(Site& site, QWidget* parent)
    : CameraPanel("PTZCtrlGroup", "PTZ Control", {298, 118}, site, parent),
      autoButton_(AddButton("BitBtnAPatrol", "Auto Patrol")),
      stopButton_(AddButton("BitBtnSPatrol", "Stop Patrol")),
      switchList_(AddButton("BitBtnSwitchList", "Switch List")),
      presets_(Named<QComboBox>("PTZPresetBox", this)),
      customActions_(Named<QComboBox>("ComboCustomActs", this)),
      speed_(Named<QComboBox>("ComboBoxCameraSpeed", this)) {
    AddArrows();
    AddLensButtons();
    AddPatrolButtons();
    AddLists();
}

void PtzPanel::AddArrows() {
    for (const Arrow& arrow : kArrows) {
        auto* button = AddButton(arrow.objectName, arrow.caption);
        connect(button, &QAbstractButton::clicked, this, [&, this] {
            if (!continuous_)
                Send(arrow.step);
        });
        connect(button, &QAbstractButton::pressed, this, [&, this, button] {
            if (continuous_)
                StartMove(*button, arrow.held);
        });
        connect(button, &QAbstractButton::released, this, &PtzPanel::StopMove);
    }
}

void PtzPanel::AddLensButtons() {
    for (const LensButton& lens : kLensButtons) {
        auto* button = AddButton(lens.objectName, lens.caption);
        connect(button, &QAbstractButton::clicked, this, [&, this] { Send(lens.operation); });
        lensButtons_.emplace_back(button, lens.offered);
    }
}

void PtzPanel::AddPatrolButtons() {
    connect(autoButton_, &QAbstractButton::clicked, this,
            [this] { Send(patrols_ ? PtzOperation::AutoPatrol : PtzOperation::AutoScan); });
    connect(stopButton_, &QAbstractButton::clicked, this,
            [this] { Send(patrols_ ? PtzOperation::StopPatrol : PtzOperation::StopScan); });
}

void PtzPanel::AddLists() {
    presets_->resize(122, 26);
    customActions_->resize(presets_->size());
    speed_->resize(52, 26);
    for (int speed = 0; speed < kSpeedCount; ++speed)
        speed_->addItem(QString::number(speed));
    SetHint(presets_, "Preset");
    SetHint(customActions_, Text::PtzCustomCommands);
    SetHint(speed_, "Speed");

    connect(presets_, &QComboBox::activated, this, [this](int item) {
        if (item > 0)
            SendNumber(PtzOperation::GoToPreset, presets_->itemData(item).toInt());
    });
    connect(speed_, &QComboBox::activated, this,
            [this](int speed) { SendNumber(PtzOperation::SetSpeed, speed); });
    connect(customActions_, &QComboBox::textActivated, this, [this](const QString& action) {
        if (MayControl())
            SendCustomAction(Camera(), *Settings(), *site_.Settings().PtzCommands(), action);
    });
    connect(switchList_, &QAbstractButton::clicked, this, &PtzPanel::SwitchList);
}

bool PtzPanel::Fit() {
    const auto settings = Settings();
    const uint32_t protocol = Camera().SupportsPTZ();
    if (protocol == 0 || (settings->UsePTZ && settings->PTZType < 1))
        return false;
    continuous_ = settings->Continuous;
    FitButtons(Camera().PtzKeys());
    ShowLists(-1, {});
    const auto read = [&camera = Camera(), answer = *settings]() mutable {
        PresetNames presets;
        const int speed = camera.GetPTZSettings(answer, presets) ? answer.Speed : -1;
        return std::pair(speed, presets);
    };
    reads_.Run(read, [this](const auto& answer) { ShowLists(answer.first, answer.second); });
    return true;
}

void PtzPanel::FitButtons(const PtzProtocol& protocol) {
    for (const auto& [button, offered] : lensButtons_)
        button->setVisible(protocol.*offered);
    patrols_ = protocol.patrol;
    autoButton_->setEnabled(protocol.patrol || protocol.scan);
    stopButton_->setEnabled(protocol.patrol || protocol.scan);
    SetHint(autoButton_, patrols_ ? Text::AutoPatrol : Text::AutoScan);
    SetHint(stopButton_, patrols_ ? Text::StopPatrol : Text::StopScan);
    presets_->setEnabled(protocol.presets);
}

void PtzPanel::ShowLists(int speed, const PresetNames& presets) {
    speed_->setCurrentIndex(speed);
    presets_->clear();
    presets_->addItem("------");
    for (int number = 1; number < kPresetSlots; ++number) {
        if (!presets[number].isEmpty() && presets[number] != kUnsetPreset)
            presets_->addItem(presets[number], number);
    }
    customActions_->clear();
    customActions_->addItems(site_.Settings().PtzCommands()->CustomActions);

    const bool takesCustom = site_.GetFeatures().customPtzCommands && Camera().QueryCapability5();
    const bool hasPresets = !(takesCustom && Settings()->UsePTZ);
    const bool hasActions = takesCustom && Settings()->PTZType >= 1;
    presets_->setVisible(hasPresets && !hasActions);
    customActions_->setVisible(hasActions);
    switchList_->setVisible(hasPresets && hasActions);
}

void PtzPanel::ShowStoredHead() {
    if (Channel() >= 0 && !isHidden())
        ShowLists(Settings()->Speed, site_.Settings().StoredChannel(Channel()).presetNames);
}

// The two lists share one place.
void PtzPanel::SwitchList() {
    customActions_->setHidden(presets_->isHidden());
    presets_->setHidden(!presets_->isHidden());
}

void PtzPanel::Zoom(bool in) {
    if (!isHidden())
        Send(in ? PtzOperation::ZoomIn : PtzOperation::ZoomOut);
}

void PtzPanel::CentreOn(const PaneClick& click) {
    if (!isHidden() && MayControl())
        Camera().PTZControl(PtzOperation::CentreOn, click);
}

void PtzPanel::Send(PtzOperation operation) {
    if (MayControl())
        SendPtzOperation(Camera(), *Settings(), *site_.Settings().PtzCommands(), operation);
}

void PtzPanel::SendNumber(PtzOperation operation, int number) {
    if (MayControl() && Camera().IsConnected())
        Camera().PTZControl(operation, number);
}

// A dialog takes the mouse away, and nothing would stop the head: after one, the press does not count.
void PtzPanel::StartMove(QAbstractButton& arrow, PtzOperation operation) {
    if (!site_.CurrentUser().Has(Right::Control)) {
        arrow.setDown(false);
        MayControl();
        return;
    }
    move_ = Camera().PTZControl(operation);
}

// Whoever has taken the head since holds it now: the release stops nothing of theirs.
void PtzPanel::StopMove() {
    if (const uint64_t move = std::exchange(move_, 0))
        Camera().StopMove(move);
}

}  // namespace kelvo
