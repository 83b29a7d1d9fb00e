#include "ui/live/controls/OutputPanel.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/foundation/Translator.h"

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
        if (answer)
            ShowStates(*answer);
        SetShown(answer.has_value());
    });
}

void OutputPanel::ShowStates(const sys_camera_set& states) {
    const bool triggers = states.OutputMode == optolink::Outputs::kTriggerMode;
    for (int output = 0; output < std::ssize(rows_); ++output) {
        const bool isOn = !triggers && states.OutputState[output] != states.OutputIsNC[output];
        const auto [button, label] = rows_[output];
        label->setText(UiText(triggers ? Text::Trigger : isOn ? Text::On : Text::Off));
        button->SetDown(isOn);
        button->setVisible(output < Camera().GetOutputCount());
        label->setVisible(output < Camera().GetOutputCount());
    }
}

// What is sent turns over the states that the camera holds at the click, which another window, another
// client or a new connection to the recorder may have changed since they were read. The labels follow
// only a switch that has been confirmed. A click whose states cannot be read writes nothing: it would
// set every output from a guess.
void OutputPanel::Switch(size_t output) {
    if (!MayControl())
        return;
    const auto confirmed = [panel = QPointer(this), site = &site_, channel = Channel(),
                            output](const std::optional<sys_camera_set>& sent) {
        if (!sent)
            emit site->Warning(Translate("The switch of output %1 has not been confirmed.").arg(output + 1));
        else if (panel && panel->Channel() == channel)
            panel->ShowStates(*sent);
    };
    const auto click = [&camera = Camera(), states = *Settings(), output, confirmed]() mutable {
        if (!camera.GetOutputState(states))
            return false;
        TurnOver(states, output);
        camera.SetOutputState(states, [confirmed, states](bool taken) {
            const auto tell = [=] { confirmed(taken ? std::optional(states) : std::nullopt); };
            QMetaObject::invokeMethod(qApp, tell, Qt::QueuedConnection);
        });
        return true;
    };
    reads_.Run(click, [this, output](bool isRead) {
        if (!isRead)
            emit site_.Warning(
                Translate("The states of the outputs cannot be read from the camera, so output "
                          "%1 has not been switched.")
                    .arg(output + 1));
    });
}

}  // namespace kelvo
