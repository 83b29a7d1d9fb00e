#include "ui/live/controls/OutputPanel.h"

#include <QCoreApplication>
#include <QPointer>

namespace kelvo {
namespace {

// In delay mode a click sets on the output clicked alone; else it turns that output over.
void TurnOver(sys_camera_set& states, size_t output) {
    if (states.OutputMode == optolink::Outputs::kTriggerMode)
        states.OutputState = {};
    states.OutputState[output] = !states.OutputState[output];
}

}  // namespace

OutputPanel::OutputPanel(Site& site, QWidget* parent)
    : CameraPanel("OutputGroup", "Output", {98, 118}, site, parent) {
    for (int number = 1; number <= sys_camera_set::kOutputCount; ++number) {
        const Row row{AddButton(QString("BitBtnOutput%1").arg(number), QString("Output %1").arg(number)),
                      new TLabel({}, this)};
        row.label->setObjectName(QString("LabelOutput%1").arg(number));
        row.label->resize(56, 22);
        connect(row.button, &QAbstractButton::clicked, this, [this, number] { Switch(number - 1); });
        rows_.push_back(row);
    }
}

bool OutputPanel::Fit() {
    if (Camera().SupportsDVR() <= 0 && Camera().GetOutputCount() > 0)
        ReadStates();
    return false;
}

void OutputPanel::ReadStates() {
    const auto read = [&camera = Camera(), answer = *Settings()]() mutable {
        return camera.GetOutputState(answer) ? std::optional(answer) : std::nullopt;
    };
    reads_.Run(read, [this](const std::optional<sys_camera_set>& answer) {
        states_ = answer.value_or(states_);
        ShowStates();
        SetShown(answer.has_value());
    });
}

void OutputPanel::ShowStates() {
    const bool triggers = states_.OutputMode == optolink::Outputs::kTriggerMode;
    for (int output = 0; output < std::ssize(rows_); ++output) {
        const bool isOn = !triggers && states_.OutputState[output] != states_.OutputIsNC[output];
        const auto [button, label] = rows_[output];
        label->setText(UiText(triggers ? Text::Trigger : isOn ? Text::On : Text::Off));
        button->SetDown(isOn);
        button->setVisible(output < Camera().GetOutputCount());
        label->setVisible(output < Camera().GetOutputCount());
    }
}

// The labels show the click at once. What is sent turns over the states that the camera holds by then,
// which another window, another client or a new connection to the recorder may have changed since they
// were read; the labels then show those sent. When the camera does not take the change, they go back
// to what it says.
void OutputPanel::Switch(size_t output) {
    if (!MayControl())
        return;
    TurnOver(states_, output);
    ShowStates();
    const auto readAgain = [panel = QPointer(this), channel = Channel()] {
        if (panel && panel->Channel() == channel)
            panel->ReadStates();
    };
    const auto click = [&camera = Camera(), states = *Settings(), output, readAgain]() mutable {
        camera.GetOutputState(states);
        TurnOver(states, output);
        camera.SetOutputState(states, [readAgain](bool taken) {
            if (!taken)
                QMetaObject::invokeMethod(qApp, readAgain, Qt::QueuedConnection);
        });
        return states;
    };
    reads_.Run(click, [this](const sys_camera_set& sent) {
        states_ = sent;
        ShowStates();
    });
}

}  // namespace kelvo
