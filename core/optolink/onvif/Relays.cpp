#include "core/optolink/onvif/Relays.h"

#include <QRegularExpression>

#include "core/optolink/Sleep.h"

namespace kelvo::optolink::onvif {
namespace {

Outputs ModeOf(const Element& relay) {
    static const QRegularExpression duration(
        R"(^PT(?:(\d{1,4})H)?(?:(\d{1,4})M)?(?:(\d{1,6})(?:\.\d+)?S)?$)");
    const Element& properties = relay[tt("Properties")];
    const QRegularExpressionMatch delay = duration.match(properties[tt("DelayTime")].text);
    return {.mode = properties[tt("Mode")].text == "Monostable" ? Outputs::kTriggerMode : 0,
            .triggerSeconds = (delay.captured(1).toInt() * 60 + delay.captured(2).toInt()) * 60 +
                              delay.captured(3).toInt()};
}

// Whether outputs in `wanted` would switch as they do in `current`; the time counts only for triggers.
bool SameTiming(const Outputs& current, const Outputs& wanted) {
    return current.mode == wanted.mode &&
           (wanted.mode != Outputs::kTriggerMode || current.triggerSeconds == wanted.triggerSeconds);
}

// Whether the relay's contact is closed at rest.
bool IdleClosed(const Element& relay) {
    return relay[tt("Properties")][tt("IdleState")].text == "closed";
}

// Whether the relay carries the mode, time and rest contact that a save writes for output `index`.
bool Carries(const Element& relay, const Outputs& outputs, size_t index) {
    return SameTiming(ModeOf(relay), outputs) && IdleClosed(relay) == outputs.normallyClosed[index];
}

// The logical state that asks a relay for `contact` (a state of the record, for a relay that latches):
// active where the contact is not as at rest.
bool Active(const Element& relay, bool contact) {
    return contact != IdleClosed(relay);
}

thread_local std::optional<QString> unsent;

constexpr int kSettingsRounds = 2;
// How long the relays are looked at again after a write of their settings that the camera did not answer,
// as a camera that is slow to answer carries it out late: about two waits of a write.
constexpr auto kSettingsLanding = std::chrono::seconds(12);
constexpr auto kSettingsAgainAfter = std::chrono::seconds(1);  // after one that the camera refused
constexpr auto kSettingsLookAgain = std::chrono::seconds(1);

// How long the switches to rest may take in all once the link is closing: the closing of every camera
// waits for them.
constexpr auto kLastSwitchesTime = std::chrono::milliseconds(400);

}  // namespace

Element Relays::Send(const Element& request, bool isToRest) {
    const bool isLast = isToRest && stop_.stop_requested();
    if (Element answer = isLast ? Element() : client_.Call(client_.DeviceService(), request);
        answer || !isToRest || !stop_.stop_requested())
        return answer;
    // Sent again where the closing cut it: a second switch to rest harms nothing.
    const auto now = std::chrono::steady_clock::now();
    std::chrono::milliseconds left{};
    {
        const std::lock_guard lock(mutex_);
        if (!lastCallsEnd_)
            lastCallsEnd_ = now + kLastSwitchesTime;
        left = std::chrono::duration_cast<std::chrono::milliseconds>(*lastCallsEnd_ - now);
    }
    return left.count() > 0 ? client_.LastCall(client_.DeviceService(), request, left) : Element();
}

std::optional<QString> Relays::LastUnsent() {
    return std::exchange(unsent, std::nullopt);
}

std::vector<Element> Relays::List(bool isToRest) {
    const Element answer = Send(Element(tds("GetRelayOutputs")), isToRest);
    std::vector<Element> relays = answer.All(tds("RelayOutputs"));
    if (!answer && !SoapClient::LastFault())
        unsent = "it did not answer the request for its relays, so nothing was sent";
    else
        unsent.reset();
    relays.resize(std::min(relays.size(), states_.size()));
    if (!relays.empty()) {
        const std::lock_guard lock(mutex_);
        tokens_.clear();
        for (size_t index = 0; index < relays.size(); ++index) {
            tokens_ << relays[index].Token();
            listedPulses_[index] = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
            listedIdleClosed_[index] = IdleClosed(relays[index]);
        }
        for (qsizetype index = 0; index < tokens_.size(); ++index) {
            const auto told = unlisted_.find(tokens_[index]);
            if (told == unlisted_.end())
                continue;
            if (!isKnown_[index]) {
                states_[index] = told->second;
                isKnown_[index] = true;
                isLost_[index] = false;
            }
            unlisted_.erase(told);
        }
    }
    return relays;
}

std::optional<Outputs> Relays::Read() {
    const std::vector<Element> relays = List();
    unsent.reset();
    if (relays.empty())
        return std::nullopt;
    Outputs outputs = ModeOf(relays.front());
    for (size_t index = 0; index < relays.size(); ++index) {
        if (ModeOf(relays[index]).mode == Outputs::kTriggerMode)
            continue;
        outputs.states[index] = IsHeldOn(index, false) != IdleClosed(relays[index]);
        outputs.unknown[index] = isLost_[index];
    }
    return outputs;
}

// A relay that pulses is at rest between its pulses; one that is lost counts as on, so that only a switch
// that brings it to rest writes it.
bool Relays::IsHeldOn(size_t index, bool pulses) const {
    return !pulses && (states_[index] || isLost_[index]);
}

bool Relays::SetState(const Element& relay, bool on) {
    const Element token(tds("RelayOutputToken"), relay.Token());
    const Element state(tds("LogicalState"), on ? "active" : "inactive");
    if (Send(Element(tds("SetRelayOutputState"), {token, state}), !on))
        return true;
    // Unanswered, it may be carried out yet: only the camera's word tells the relay again.
    if (!SoapClient::LastFault()) {
        const std::lock_guard lock(mutex_);
        if (const qsizetype index = tokens_.indexOf(relay.Token());
            index >= 0 && size_t(index) < states_.size()) {
            isKnown_[index] = false;
            isLost_[index] = true;
            lateWrites_[index] = on ? kLateOn : kLateOff;
        }
        if (lost_)
            lost_();
    }
    return false;
}

// A write of the relay that went unanswered may be carried out yet: where it asked otherwise than the one
// answered now, the relay stays in doubt until the camera tells it.
void Relays::Settle(size_t index, bool on) {
    const int late = lateWrites_[index];
    const bool isInDoubt = late != kNoLateWrite && (late == kLateOn) != on;
    isKnown_[index] = !isInDoubt;
    isLost_[index] = isInDoubt;
    if (!isInDoubt)
        lateWrites_[index] = kNoLateWrite;
}

// Writes the mode, time and rest contact of each relay that does not carry those of the save. A camera
// that is slow to answer may carry a write out late: the relays are looked at again until such writes have
// had time to land, and one that still does not carry them is written once more. `carries` is told of
// each as soon as it carries them, so that its state follows its settings closely. Which carry them.
std::vector<bool> Relays::Carry(std::vector<Element>& relays, const Outputs& outputs,
                                const std::function<void(size_t index)>& carries) {
    std::vector<bool> carried(relays.size());
    const auto all = [&] {
        for (size_t index = 0; index < relays.size(); ++index) {
            if (!carried[index] && Carries(relays[index], outputs, index)) {
                carried[index] = true;
                carries(index);
            }
        }
        return std::ranges::all_of(carried, std::identity());
    };
    for (int round = 0; round < kSettingsRounds && !all() && !stop_.stop_requested(); ++round) {
        bool isUnanswered = false;
        for (size_t index = 0; index < relays.size() && !stop_.stop_requested(); ++index) {
            if (carried[index])
                continue;
            const Element token(tds("RelayOutputToken"), relays[index].Token());
            const Element properties(
                tds("Properties"),
                {Element(tt("Mode"), outputs.mode == Outputs::kTriggerMode ? "Monostable" : "Bistable"),
                 Element(tt("DelayTime"), QString("PT%1S").arg(outputs.triggerSeconds)),
                 Element(tt("IdleState"), outputs.normallyClosed[index] ? "closed" : "open")});
            if (client_.Call(client_.DeviceService(),
                             Element(tds("SetRelayOutputSettings"), {token, properties}))) {
                carried[index] = true;
                carries(index);
            } else {
                isUnanswered |= !SoapClient::LastFault();
            }
        }
        if (std::ranges::all_of(carried, std::identity()))
            return carried;
        const auto until = RealNow() + (isUnanswered ? kSettingsLanding : kSettingsAgainAfter);
        while (SleepUntil(std::min(RealNow() + kSettingsLookAgain, until), stop_)) {
            if (std::vector<Element> now = List(); now.size() == relays.size()) {
                for (size_t index = 0; index < relays.size(); ++index) {
                    if (!carried[index])
                        relays[index] = now[index];
                }
                if (all())
                    return carried;
            }
            if (RealNow() >= until)
                break;
        }
    }
    all();
    return carried;
}

// A save judges each relay on its own, as the camera's own page may have set one to pulse and another to
// latch: each whose mode, time or rest contact differs from those written is set to them, so that no relay
// pulses where the outputs are plain switches. A save of on and off mode, whose states are those at rest,
// where normally closed outputs are on, would else pulse a door strike open. A relay whose contact at rest
// is new is switched to rest anew, and a normally closed contact rests closed in every mode, as the camera
// holds its idle state so; a mode change switches none from its rest.
bool Relays::Write(const Outputs& outputs) {
    std::vector<Element> relays = List();
    if (relays.empty())
        return false;
    if (outputs.isClick)
        return WriteClick(relays, outputs);
    // In delay mode a relay on is a pulse, which only a click asks for: a save brings every relay to rest
    // where any relay's mode is new, as what a relay did before, or another program or a restart, is not
    // known, and else leaves them.
    const bool isNewMode =
        std::ranges::any_of(relays, [&](const Element& relay) { return ModeOf(relay).mode != outputs.mode; });
    std::vector<bool> isNewRest(relays.size());
    for (size_t index = 0; index < relays.size(); ++index)
        isNewRest[index] = ModeOf(relays[index]).mode != outputs.mode ||
                           IdleClosed(relays[index]) != outputs.normallyClosed[index];
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    QStringList notAtRest;
    const auto settle = [&](size_t index) {
        if (triggers) {
            if (isNewMode || isNewRest[index]) {
                if (!SetState(relays[index], false))
                    return void(notAtRest << QString::number(index + 1));
                Settle(index, false);
            }
            states_[index] = false;
            return;
        }
        // As the contact is: active where it is not as at rest.
        const bool on = outputs.states[index] != outputs.normallyClosed[index];
        // Only what changes is switched: the others may have been set from elsewhere. Read as not known
        // and asked on, it is left alone: the camera may have told it at rest since.
        if (!isNewRest[index] && on && outputs.unknown[index])
            return;
        if (isNewRest[index] || on != IsHeldOn(index, false)) {
            if (!SetState(relays[index], on))
                return void(notAtRest << QString::number(index + 1));
            Settle(index, on);
        }
        states_[index] = on;
    };
    // Each is judged by the mode that it has at the camera until it carries the saved one.
    const std::vector<bool> carried = Carry(relays, outputs, settle);
    QStringList notCarried;
    for (size_t index = 0; index < relays.size(); ++index) {
        if (!carried[index])
            notCarried << QString::number(index + 1);
    }
    QStringList why;
    if (!notCarried.isEmpty())
        why << QString("%1 %2 did not take the mode and time written")
                   .arg(notCarried.size() == 1 ? "output" : "outputs", notCarried.join(", "));
    if (!notAtRest.isEmpty())
        why << QString("%1 %2 could not be switched to rest")
                   .arg(notAtRest.size() == 1 ? "output" : "outputs", notAtRest.join(", "));
    if (why.isEmpty())
        return true;
    unsent = why.join("; ");
    return false;
}

// A click on outputs as they were read leaves each relay's mode and time, so that it never makes a pulse
// relay latch, nor a latched one pulse. Only what changes is switched: the others may have been set from
// elsewhere. A relay that pulses among switches pulses when its output is set on, and is at rest between.
bool Relays::WriteClick(const std::vector<Element>& relays, const Outputs& outputs) {
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    for (size_t index = 0; index < relays.size(); ++index) {
        const bool pulses = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
        // In delay mode a state that is set asks for a pulse; on and off, it is the contact.
        const bool asksOn =
            triggers ? outputs.states[index] : outputs.states[index] != outputs.normallyClosed[index];
        if (pulses && !triggers) {
            if (asksOn && !SetState(relays[index], true))
                return false;
            states_[index] = false;
            continue;
        }
        // A pulse that a relay which latches would hold on, where a save has not reached it yet.
        if (!pulses && triggers && asksOn) {
            unsent = QString(
                         "output %1 does not pulse at the camera, as the mode saved has not reached it, so "
                         "it was not switched")
                         .arg(index + 1);
            return false;
        }
        const bool on = triggers ? asksOn : Active(relays[index], outputs.states[index]);
        // Read as not known and asked on, it is left alone: the camera may have told it at rest since.
        if (on && outputs.unknown[index])
            continue;
        if (on != IsHeldOn(index, pulses)) {
            if (!SetState(relays[index], on))
                return false;
            Settle(index, on);
        }
        states_[index] = on && !triggers;
    }
    return true;
}

void Relays::Lose() {
    const std::lock_guard lock(mutex_);
    unlisted_.clear();
    for (size_t index = 0; index < states_.size(); ++index) {
        isKnown_[index] = false;
        isLost_[index] = true;
        lateWrites_[index] = kNoLateWrite;
    }
}

bool Relays::Tell(const QString& token, bool active, const QStringList& listed, bool isInitial) {
    if (token.isEmpty())
        return false;
    qsizetype index = -1;
    {
        const std::lock_guard lock(mutex_);
        index = tokens_.indexOf(token);
        if (index < 0)
            index = listed.indexOf(token);
        if (index < 0)
            unlisted_[token] = active;
    }
    if (index < 0 || size_t(index) >= states_.size() || (isInitial && isKnown_[index]))
        return false;
    lateWrites_[index] = kNoLateWrite;
    const bool wasKnown = isKnown_[index].exchange(true);
    const bool was = states_[index].exchange(active);
    return isLost_[index].exchange(false) || !wasKnown || was != active;
}

// The states wanted are those of the record: for a relay that pulses, whether to pulse it; for one that
// latches, its contact.
bool Relays::Switch(const OutputSwitch& wanted) {
    bool isToRest = true;
    for (size_t index = 0; index < wanted.states.size(); ++index) {
        if (wanted.states[index] && !wanted.toRest[index])
            isToRest &= listedPulses_[index] ? !*wanted.states[index]
                                             : *wanted.states[index] == listedIdleClosed_[index];
    }
    const std::vector<Element> relays = List(isToRest);
    bool switched = true;
    QStringList notInMode;
    for (size_t index = 0; index < wanted.states.size(); ++index) {
        if (!wanted.states[index])
            continue;
        if (index >= relays.size()) {
            switched = false;
            continue;
        }
        const bool triggers = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
        // Judged by the mode that the camera holds for it: a switch that needs the other is not made.
        if (wanted.pulses[index] && *wanted.pulses[index] != triggers) {
            notInMode << QString::number(index + 1);
            switched = false;
            continue;
        }
        // A relay that pulses is at rest already for a switch off.
        const bool on = !wanted.toRest[index] &&
                        (triggers ? *wanted.states[index] : Active(relays[index], *wanted.states[index]));
        if (triggers && !on)
            continue;
        // A write that failed leaves the state as it was known, so that a second try writes it again.
        if (on != states_[index] || !isKnown_[index] || triggers) {
            if (!SetState(relays[index], on)) {
                switched = false;
                continue;
            }
        }
        states_[index] = on && !triggers;
        Settle(index, on);
    }
    if (!notInMode.isEmpty())
        unsent =
            QString(
                "%1 %2 %3 not switch in the mode saved at the camera, which has not taken it yet, "
                "so %4 not switched")
                .arg(notInMode.size() == 1 ? "output" : "outputs", notInMode.join(", "),
                     notInMode.size() == 1 ? "does" : "do", notInMode.size() == 1 ? "it was" : "they were");
    return switched && !relays.empty();
}

}  // namespace kelvo::optolink::onvif
