#include "ui/live/controls/OutputPanel.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr char kUnknown[] = "?";
constexpr char kBetweenWords[] = "\n\n";

// A click that repeats the states unchanged asks the recorder again for every switch that the camera
// refused, so it stands for the output clicked only where no other output's state is unknown.
bool AsksAgain(const OutputSet& unknown, size_t output) {
    return unknown[output] && unknown.count() == 1;
}

// In delay mode a click sets on the output clicked alone; else it turns that output over. The one output
// whose state is not known is asked again for the switch that went unanswered; where others are not known
// either, the click sets it back to its state before that switch, which switches no other output.
void TurnOver(sys_camera_set& states, size_t output, const OutputSet& unknown) {
    if (states.OutputMode == optolink::Outputs::kTriggerMode)
        states.OutputState = {};
    else if (AsksAgain(unknown, output))
        return;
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
    const auto read = [&camera = Camera(), known = Known{*Settings(), {}}]() mutable {
        return camera.GetConfirmedOutputState(known.states, known.unknown) ? std::optional(known)
                                                                           : std::nullopt;
    };
    reads_.Run(read, [this](const std::optional<Known>& known) {
        if (known)
            ShowStates(*known);
        SetShown(known.has_value());
    });
}

void OutputPanel::ShowStates(const Known& known) {
    const sys_camera_set& states = known.states;
    const bool triggers = states.OutputMode == optolink::Outputs::kTriggerMode;
    for (int output = 0; output < std::ssize(rows_); ++output) {
        const bool isUnknown = !triggers && known.unknown[output];
        const bool isOn = !triggers && !isUnknown && states.OutputState[output] != states.OutputIsNC[output];
        const auto [button, label] = rows_[output];
        label->setText(triggers    ? UiText(Text::Trigger)
                       : isUnknown ? kUnknown
                                   : UiText(isOn ? Text::On : Text::Off));
        // What was sent and not confirmed is the opposite of what the output was before.
        const bool wasOn = !states.OutputState[output] != states.OutputIsNC[output];
        QString hint;
        if (isUnknown && AsksAgain(known.unknown, output))
            hint = Translate(
                       "Whether output %1 has switched is not known: a click asks for the same switch "
                       "again.")
                       .arg(output + 1);
        else if (isUnknown)
            hint = Translate(
                       "Whether output %1 has switched is not known, and that of another output is "
                       "not known either: a click sets it back to %2.")
                       .arg(output + 1)
                       .arg(UiText(wasOn ? Text::On : Text::Off));
        label->setToolTip(hint);
        button->setToolTip(isUnknown ? hint : button->accessibleName());
        button->SetDown(isOn);
        button->setVisible(output < Camera().GetOutputCount());
        label->setVisible(output < Camera().GetOutputCount());
    }
}

// What is sent turns over the states that the camera holds at the click, which another window, another
// client or a new connection to the recorder may have changed since they were read. The labels follow
// only what has been confirmed. A click whose states cannot be read writes nothing: it would set every
// output from a guess.
void OutputPanel::Switch(size_t output) {
    if (!MayControl())
        return;
    const auto ended = [panel = QPointer(this), channel = Channel(), output](const OutputOutcome& outcome,
                                                                             const OutputSet& unknown) {
        if (!panel)
            return;
        if (outcome.kind != OutputOutcome::Switched)
            panel->Tell(output, outcome, unknown);
        if (panel->Channel() == channel)
            panel->ReadStates();
    };
    const auto click = [&camera = Camera(), states = *Settings(), output, ended]() mutable {
        if (!camera.GetOutputState(states))
            return false;
        TurnOver(states, output, camera.UnknownOutputs());
        camera.SetOutputStateTelling(states, [ended, &camera, output](const OutputOutcome& outcome) {
            QMetaObject::invokeMethod(qApp, std::bind(ended, outcome, camera.UnknownOutputs()),
                                      Qt::QueuedConnection);
        });
        return true;
    };
    reads_.Run(click, [this, output](bool isRead) {
        if (!isRead)
            Say(Translate("The states of the outputs cannot be read from the camera, so output %1 has not "
                          "been switched.")
                    .arg(output + 1));
    });
}

// Each says what the relay may now be doing.
void OutputPanel::Tell(size_t output, const OutputOutcome& outcome, const OutputSet& unknown) {
    const int number = int(output) + 1;
    switch (outcome.kind) {
        case OutputOutcome::Switched:
            return;
        case OutputOutcome::NotSent:
            return Say(
                Translate("Output %1 has not been switched: the click could not be sent. The relay is as "
                          "it was.")
                    .arg(number));
        case OutputOutcome::HeldBack:
            return Say(Translate("Output %1 has not been switched: the click was not sent, as the recorder's "
                                 "answer to a request before it is overdue. The relay is as it was.")
                           .arg(number));
        case OutputOutcome::NotConfirmed:
            if (!unknown[output])
                return Say(
                    Translate("The switch of output %1 has not been confirmed, so it may have been made. "
                              "The label shows what was last confirmed.")
                        .arg(number));
            if (!AsksAgain(unknown, output))
                return Say(
                    Translate("The switch of output %1 has not been confirmed, so it may have been made. Its "
                              "label reads \"?\". As another output reads \"?\" too, a click on it sets it "
                              "back to what it was before, and switches no other output. The recorder's "
                              "system log names each switch that a camera refused, and each click that it "
                              "carried out as a pulse, as the outputs' mode had been changed elsewhere.")
                        .arg(number));
            return Say(
                Translate("The switch of output %1 has not been confirmed, so it may have been made. Until "
                          "a click on it is confirmed, its label reads \"?\", and that click asks for the "
                          "same switch again. The recorder's system log names each switch that a camera "
                          "refused, and each click that it carried out as a pulse, as the outputs' mode had "
                          "been changed elsewhere.")
                    .arg(number));
        case OutputOutcome::Refused:
            return Say(Translate("The camera refused the switch of output %1: %2. The relay is as it was.")
                           .arg(number)
                           .arg(outcome.reason));
    }
}

void OutputPanel::Say(const QString& text) {
    if (!box_) {
        box_ = new QMessageBox(QMessageBox::Warning, UiText(Text::Warning), {}, QMessageBox::Ok, window());
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setTextFormat(Qt::PlainText);
        box_->setModal(false);
    }
    // The one box keeps what it has said while it is open: a later word does not hide an earlier one.
    const QString shown = box_->isVisible() ? box_->text() : QString();
    if (!shown.split(kBetweenWords).contains(text))
        box_->setText(shown.isEmpty() ? text : shown + kBetweenWords + text);
    box_->show();
    box_->raise();
}

}  // namespace kelvo
