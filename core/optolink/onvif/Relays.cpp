#include "core/optolink/onvif/Relays.h"

#include <QRegularExpression>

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

thread_local std::optional<QString> unsent;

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
        for (const Element& relay : relays)
            tokens_ << relay.Token();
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
        outputs.states[index] = IsHeldOn(index, false);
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

// A save judges each relay on its own, as the camera's own page may have set one to pulse and another to
// latch: each whose mode or time differs from those written is set to them, so that no relay pulses where
// the outputs are plain switches. A save of on and off mode, whose states are those at rest, where
// normally closed outputs are on, would else pulse a door strike open.
bool Relays::Write(const Outputs& outputs) {
    const std::vector<Element> relays = List();
    if (relays.empty())
        return false;
    if (outputs.isClick)
        return WriteClick(relays, outputs);
    // In delay mode a relay on is a pulse, which only a click asks for: a save brings every relay to rest
    // where any relay's mode is new, as what a relay did before, or another program or a restart, is not
    // known, and else leaves them.
    const bool isNewMode =
        std::ranges::any_of(relays, [&](const Element& relay) { return ModeOf(relay).mode != outputs.mode; });
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    for (size_t index = 0; index < relays.size(); ++index) {
        const Outputs own = ModeOf(relays[index]);
        const bool setsMode = own.mode != outputs.mode;
        if (!SameTiming(own, outputs)) {
            const Element token(tds("RelayOutputToken"), relays[index].Token());
            const Element properties(tds("Properties"),
                                     {Element(tt("Mode"), triggers ? "Monostable" : "Bistable"),
                                      Element(tt("DelayTime"), QString("PT%1S").arg(outputs.triggerSeconds)),
                                      relays[index][tt("Properties")][tt("IdleState")]});
            if (!client_.Call(client_.DeviceService(),
                              Element(tds("SetRelayOutputSettings"), {token, properties})))
                return false;
        }

        const bool on = outputs.states[index];
        if (triggers) {
            if (isNewMode) {
                if (!SetState(relays[index], false))
                    return false;
                Settle(index, false);
            }
            states_[index] = false;
            continue;
        }
        // Only what changes is switched: the others may have been set from elsewhere. Read as not known
        // and asked on, it is left alone: the camera may have told it at rest since.
        if (!setsMode && on && outputs.unknown[index])
            continue;
        if (setsMode || on != IsHeldOn(index, triggers)) {
            if (!SetState(relays[index], on))
                return false;
            Settle(index, on);
        }
        states_[index] = on && !triggers;
    }
    return true;
}

// A click on outputs as they were read leaves each relay's mode and time, so that it never makes a pulse
// relay latch, nor a latched one pulse. Only what changes is switched: the others may have been set from
// elsewhere. A relay that pulses among switches pulses when its output is set on, and is at rest between.
bool Relays::WriteClick(const std::vector<Element>& relays, const Outputs& outputs) {
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    for (size_t index = 0; index < relays.size(); ++index) {
        const bool pulses = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
        const bool on = outputs.states[index];
        if (pulses && !triggers) {
            if (on && !SetState(relays[index], true))
                return false;
            states_[index] = false;
            continue;
        }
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

bool Relays::Switch(const OutputSwitch& wanted) {
    const std::vector<Element> relays =
        List(std::ranges::none_of(wanted.states, [](const std::optional<bool>& on) { return on == true; }));
    bool switched = true;
    for (size_t index = 0; index < wanted.states.size(); ++index) {
        if (!wanted.states[index])
            continue;
        if (index >= relays.size()) {
            switched = false;
            continue;
        }
        // A relay that pulses is at rest already for a switch off.
        const bool triggers = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
        const bool on = *wanted.states[index];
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
    return switched && !relays.empty();
}

}  // namespace kelvo::optolink::onvif
