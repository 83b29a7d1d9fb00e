#include "ui/live/controls/OutputPanel.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr char kUnknown[] = "?";
constexpr char kBetweenWords[] = "\n\n";
// Often enough that a change made elsewhere shows within 5 s, on a line whose answers take 1.5 s.
constexpr auto kLookAgain = std::chrono::milliseconds(2500);
// How soon a word of the outputs that came to another's read, or late, shows.
constexpr auto kFollowTold = std::chrono::milliseconds(100);

bool Triggers(const sys_camera_set& states) {
    return states.OutputMode == optolink::Outputs::kTriggerMode;
}

// What the label of `output` shows, as far as it tells how a click works: "Trigger", or on or off.
std::pair<bool, bool> Shown(const sys_camera_set& states, size_t output) {
    return {Triggers(states), !Triggers(states) && states.OutputState[output] != states.OutputIsNC[output]};
}

// In delay mode a click sets on the output clicked alone; else it turns that output over, or one whose
// state is not known the other way from what the panel's last click of it asked for: to rest where none
// did.
void TurnOver(sys_camera_set& states, size_t output, bool isUnknown, bool wasAskedOn) {
    if (Triggers(states))
        states.OutputState = {};
    states.OutputState[output] =
        Triggers(states) ||
        (isUnknown ? wasAskedOn == bool(states.OutputIsNC[output]) : !states.OutputState[output]);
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
    lookAgain_.setInterval(kLookAgain);
    connect(&lookAgain_, &QTimer::timeout, this, [this] {
        if (Channel() < 0)
            lookAgain_.stop();
        else if (!HasOutputs())
            Camera().AskCountsAgain();
        else if (readsUnderWay_ == 0)
            ReadStates();
    });
    followTold_.setInterval(kFollowTold);
    connect(&followTold_, &QTimer::timeout, this, &OutputPanel::FollowTold);
}

// A word that came after the panel was fitted to the channel is of the link of the moment: it brings the
// keys back as a read of the panel's own would.
void OutputPanel::FollowTold() {
    if (Channel() < 0)
        return followTold_.stop();
    // The count has come since the fit: fitted anew, the keys show at once what the far end told, as
    // after a fit where the count was known, not a read's round trip later.
    if (awaitsCount_ && HasOutputs())
        return SetChannel(Channel());
    const uint32_t round = Camera().OutputsRound();
    if (round == std::exchange(followedRound_, round) || !HasOutputs())
        return;
    Known told;
    told.states = *Settings();
    if (!Camera().GetToldOutputState(told.states, told.unknown))
        return;
    ShowStates(told);
    SetShown(true);
}

bool OutputPanel::HasOutputs() {
    return Camera().SupportsDVR() <= 0 && Camera().GetOutputCount() > 0;
}

// Fitted again to the channel that it shows, it keeps showing what it read until it has read anew. A
// channel whose outputs are not known yet, as their count comes after the connection, is looked at again
// at the period, its count asked again, so that the keys come as soon as the count and the states have. Where
// the recorder tells each change of the outputs to the connection that has read them, what it told on the
// connection of the moment stands for a read: the keys show at once, as after a new login, where the
// connection's own read has come before the picture.
bool OutputPanel::Fit() {
    readsUnderWay_ = 0;  // the answers of those under way are dropped
    lookAgain_.stop();
    followedRound_ = Camera().OutputsRound();
    followTold_.start();
    bool isShown = shown_ && shownChannel_ == Channel();
    if (!isShown)
        shown_.reset();
    isFittedWithoutOutputs_ = !HasOutputs();
    awaitsCount_ = isFittedWithoutOutputs_;
    if (isFittedWithoutOutputs_) {
        shown_.reset();
        Camera().AskCountsAgain();
        lookAgain_.start();
        return false;
    }
    if (Known told{*Settings(), {}};
        Camera().NamesClicks() && Camera().GetToldOutputState(told.states, told.unknown)) {
        ShowStates(told);
        isShown = true;
    }
    ReadStates();
    lookAgain_.start();
    return isShown;
}

// What it read is not shown again once it has left the channel, as while its picture was lost: the
// outputs may have changed meanwhile.
void OutputPanel::Leave() {
    if (!std::exchange(isFittedWithoutOutputs_, false))
        lookAgain_.stop();
    shown_.reset();
    clicksAwaited_ = {};
    set_ = std::make_shared<OutputsSet>();
}

void OutputPanel::ReadStates(std::function<void()> beforeShown) {
    const auto read = [&camera = Camera(), known = Known{*Settings(), {}}]() mutable {
        return camera.GetConfirmedOutputState(known.states, known.unknown) ? std::optional(known)
                                                                           : std::nullopt;
    };
    ++readsUnderWay_;
    // The panel shows a channel first once its read has come, which on a slow line is after its fit has
    // left it: it looks again from then on, also where that read failed, as one lost to a connection made
    // anew, so that the keys come back with the next read. The answers of a channel left are dropped.
    // What a click left unknown is taken as it stands when the answer is shown, not as it stood when the
    // read ended: a click given up meanwhile, whose "?" is already shown, stays unknown.
    reads_.Run(read, [this, beforeShown = std::move(beforeShown)](const std::optional<Known>& known) {
        readsUnderWay_ = std::max(readsUnderWay_ - 1, 0);
        if (beforeShown)
            beforeShown();
        if (known)
            ShowStates({known->states, Camera().UnknownOutputs()});
        if (!lookAgain_.isActive())
            lookAgain_.start();
        SetShown(known.has_value());
    });
}

void OutputPanel::ShowStates(const Known& known) {
    if (shownChannel_ != Channel()) {
        asked_ = {};
        set_ = std::make_shared<OutputsSet>();
    }
    shown_ = known;
    shownChannel_ = Channel();
    const sys_camera_set& states = known.states;
    const bool triggers = Triggers(states);
    for (int output = 0; output < std::ssize(rows_); ++output) {
        const bool isUnanswered = known.unknown[output];
        // The recorder does not know it: the button shows what a click does.
        const bool isUntold = !triggers && states.OutputStateUnknown[output];
        const bool isUnknown = isUnanswered || isUntold;
        const bool isOn = !isUnanswered && Shown(states, output).second;
        const bool wasAskedOn = asked_[output].value_or(true);
        const auto [button, label] = rows_[output];
        label->setText(isUnknown  ? kUnknown
                       : triggers ? UiText(Text::Trigger)
                                  : UiText(isOn ? Text::On : Text::Off));
        // A click behind one whose answer has yet to come undoes what that one asked for, which the label
        // shows only with its answer.
        const bool isAwaited = !isUnknown && !triggers && clicksAwaited_[output] > 0;
        const QString hint =
            isAwaited
                ? (wasAskedOn
                       ? Translate("The switch of output %1 is on its way, and its label turns with the "
                                   "answer. A click switches it off.")
                       : Translate("The switch of output %1 is on its way, and its label turns with the "
                                   "answer. A click switches it on."))
                      .arg(output + 1)
            : isUnanswered
                ? (triggers ? Translate("Whether output %1 has switched is not known: the click on it got "
                                        "no answer. A click pulses it.")
                   : wasAskedOn
                       ? Translate("Whether output %1 has switched is not known: the click on it got "
                                   "no answer. A click switches it off.")
                       : Translate("Whether output %1 has switched is not known: the click on it got "
                                   "no answer. A click switches it on."))
                      .arg(output + 1)
            : isUntold
                ? (isOn ? Translate("Whether output %1 is on is not known: the camera may have switched it "
                                    "by itself and has not told. A click switches it off.")
                        : Translate("Whether output %1 is on is not known: the camera may have switched it "
                                    "by itself and has not told. A click switches it on."))
                      .arg(output + 1)
                : QString();
        label->setToolTip(hint);
        button->setToolTip(isUnknown || isAwaited ? hint : button->accessibleName());
        button->SetDown(isOn);
        button->setVisible(output < Camera().GetOutputCount());
        label->setVisible(output < Camera().GetOutputCount());
    }
}

// A click does what its button showed: the states are taken again first (where the far end judges each
// click, as it last told them, once its answer to a read on the way has come), and where the output's
// mode or state is not what its label showed, as another window, another client or the camera has
// changed it since, nothing is sent and the labels show the outputs as they are. A click whose states
// cannot be read writes nothing: it would set every output from a guess. A click on a "?" that a click
// without an answer left pulses the output, or goes as the one that undoes what that click asked for; the
// far end judges it against what it holds. Clicks go beside the panel's own reads, which wait on their own.
void OutputPanel::Switch(size_t output) {
    if (!MayControl())
        return;
    if (!shown_)
        return Say(Translate("Output %1 has not been switched: its state is not known yet.").arg(output + 1));
    if (Camera().NamesClicks())
        return Click(output);
    // The labels turn with the read that follows a click, not with what the click asked for: a relay
    // that pulses by itself is back at rest by then, whatever the block held.
    const auto ended = [panel = QPointer(this), channel = Channel(), output](const OutputOutcome& outcome,
                                                                             const OutputSet& unknown) {
        if (!panel)
            return;
        if (panel->Channel() == channel) {
            // What the click has left unknown reads "?" at once, as the box says, not only once a read
            // comes, which a stalled line holds back.
            if (panel->shown_ && panel->shownChannel_ == channel &&
                (unknown & ~panel->shown_->unknown).any()) {
                Known marked = *panel->shown_;
                marked.unknown |= unknown;
                panel->ShowStates(marked);
            }
            // The labels show the click's outcome with this read, and the hint goes with it.
            panel->ReadStates([panel, channel, output] {
                if (panel->Channel() == channel)
                    panel->clicksAwaited_[output] = std::max(panel->clicksAwaited_[output] - 1, 0);
            });
        }
        if (outcome.kind != OutputOutcome::Switched)
            panel->Tell(output, outcome, unknown);
    };
    // The "?" that the recorder shows, for an output that the camera has not told, is clicked as its
    // button shows; the one that a click without an answer left the other way from what that click asked.
    // One that finds its output as the panel's own click before it left it, which the labels show only
    // once the read behind that click has come, finds no change made elsewhere: like a click behind an
    // unanswered one, it undoes what that click asked for, as its hint says, so each click turns the
    // relay over.
    enum class Click { Unread, Changed, Sent };
    const auto askedOn = std::make_shared<std::optional<bool>>();
    const auto click = [&camera = Camera(), shown = *shown_, output, ended, askedOn, set = set_,
                        wasAskedOn = asked_[output].value_or(true),
                        clickedAt = std::chrono::steady_clock::now()]() mutable {
        Known now{shown.states, {}};
        if (!camera.GetOutputStateForClick(now.states, now.unknown, clickedAt))
            return std::pair(Click::Unread, now);
        const bool isUnknown = shown.unknown[output] || now.unknown[output];
        // What the panel's own last click set, which no read has shown yet, is no change made elsewhere.
        sys_camera_set own = shown.states;
        {
            const std::lock_guard lock(set->mutex);
            if (const std::optional<bool> ownSet = set->states[output])
                own.OutputState[output] = *ownSet;
        }
        if (!isUnknown && Shown(now.states, output) != Shown(shown.states, output) &&
            Shown(now.states, output) != Shown(own, output)) {
            camera.ForgoOutputClick();
            return std::pair(Click::Changed, now);
        }
        sys_camera_set states = now.states;
        TurnOver(states, output, isUnknown, wasAskedOn);
        std::optional<bool> setBefore;
        uint64_t number = 0;
        if (!Triggers(states)) {
            *askedOn = states.OutputState[output] != states.OutputIsNC[output];
            const std::lock_guard lock(set->mutex);
            setBefore = std::exchange(set->states[output], states.OutputState[output]);
            number = ++set->clicks[output];
        }
        camera.SetOutputStateFrom(now.states, states, [=, &camera](const OutputOutcome& outcome) {
            if (number != 0 && outcome.kind != OutputOutcome::Switched &&
                outcome.kind != OutputOutcome::NotConfirmed) {
                const std::lock_guard lock(set->mutex);
                if (set->clicks[output] == number)
                    set->states[output] = setBefore;
            }
            QMetaObject::invokeMethod(qApp, std::bind(ended, outcome, camera.UnknownOutputs()),
                                      Qt::QueuedConnection);
        });
        return std::pair(Click::Sent, now);
    };
    clicks_.Run(click, [this, output, askedOn](const std::pair<Click, Known>& done) {
        if (done.first == Click::Sent) {
            asked_[output] = *askedOn;
            ++clicksAwaited_[output];
            // Its hint says what the next click does.
            if (shown_ && shownChannel_ == Channel())
                ShowStates(*shown_);
        }
        switch (done.first) {
            case Click::Unread:
                return Say(Translate("The states of the outputs cannot be read from the camera, so output %1 "
                                     "has not been switched.")
                               .arg(output + 1));
            case Click::Changed:
                ShowStates(done.second);
                return Say(Translate("Output %1 has not been switched: the outputs had been changed "
                                     "elsewhere. The labels now show them as they are.")
                               .arg(output + 1));
            case Click::Sent:
                return;
        }
    });
}

// The click names what its label showed, and goes at once: the far end does that to the outputs as it
// holds them, and the labels turn with its answer.
// A "?" that a click without an answer left goes as a pulse, or as a click on what that click asked for,
// which the far end undoes where it was made; where the panel made none, as a click on "ON", which brings
// the output to rest. A click behind one of the same output whose answer has yet to come, whose label
// still shows the output as it was before that one, goes the same way. So on a line slower than the
// clicks each click turns the relay over.
void OutputPanel::Click(size_t output) {
    const auto [pulses, isOn] = Shown(shown_->states, output);
    const bool wasOn =
        shown_->unknown[output] || clicksAwaited_[output] > 0 ? asked_[output].value_or(true) : isOn;
    if (!pulses)
        asked_[output] = !wasOn;
    ++clicksAwaited_[output];
    ShowStates(*shown_);  // the hints say what the next click does
    Camera().ClickOutput(output, pulses, wasOn,
                         [panel = QPointer(this), channel = Channel(), output,
                          &camera = Camera()](const OutputOutcome& outcome) {
                             QMetaObject::invokeMethod(qApp, [=, unknown = camera.UnknownOutputs()] {
                                 if (!panel)
                                     return;
                                 if (panel->Channel() == channel) {
                                     panel->clicksAwaited_[output] =
                                         std::max(panel->clicksAwaited_[output] - 1, 0);
                                     if (outcome.outputs) {
                                         panel->ShowStates({*outcome.outputs, unknown});
                                     } else if (panel->shown_ && panel->shownChannel_ == channel) {
                                         Known marked = *panel->shown_;
                                         marked.unknown |= unknown;
                                         panel->ShowStates(marked);
                                         panel->ReadStates();
                                     }
                                 }
                                 if (outcome.kind != OutputOutcome::Switched)
                                     panel->Tell(output, outcome, unknown);
                             });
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
            // As the label beside it reads now: "?", or what a read since has told.
            if (!unknown[output] || rows_[output].label->text() != kUnknown)
                return Say(
                    Translate("The switch of output %1 has not been confirmed, so it may have been made. "
                              "The label shows the output as it is now.")
                        .arg(number));
            return Say(
                Translate("The switch of output %1 has not been confirmed, so it may have been made. Its "
                          "label reads \"?\" until the recorder tells the outputs' states again. The "
                          "recorder's system log names each switch that a camera refused.")
                    .arg(number));
        case OutputOutcome::NotMade:
            return Say(Translate("Output %1 has not been switched: the recorder did not carry out the click, "
                                 "as it reached the recorder too late, the camera's outputs could not be "
                                 "read or the camera refused it. The relay is as it was, and the recorder's "
                                 "system log says why.")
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
