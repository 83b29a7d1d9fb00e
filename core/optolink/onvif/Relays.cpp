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

}  // namespace

std::vector<Element> Relays::List() {
    std::vector<Element> relays =
        client_.Call(client_.DeviceService(), Element(tds("GetRelayOutputs"))).All(tds("RelayOutputs"));
    relays.resize(std::min(relays.size(), states_.size()));
    return relays;
}

std::optional<Outputs> Relays::Read() {
    const std::vector<Element> relays = List();
    if (relays.empty())
        return std::nullopt;
    Outputs outputs = ModeOf(relays.front());
    std::ranges::copy(states_, outputs.states.begin());
    return outputs;
}

bool Relays::SetState(const Element& relay, bool on) {
    const Element token(tds("RelayOutputToken"), relay.Token());
    const Element state(tds("LogicalState"), on ? "active" : "inactive");
    return bool(client_.Call(client_.DeviceService(), Element(tds("SetRelayOutputState"), {token, state})));
}

bool Relays::Write(const Outputs& outputs) {
    const std::vector<Element> relays = List();
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    for (size_t index = 0; index < relays.size(); ++index) {
        const auto send = [&](const char* operation, const Element& argument) {
            const Element token(tds("RelayOutputToken"), relays[index].Token());
            return bool(client_.Call(client_.DeviceService(), Element(tds(operation), {token, argument})));
        };
        const Outputs current = ModeOf(relays[index]);
        const Element properties(tds("Properties"),
                                 {Element(tt("Mode"), triggers ? "Monostable" : "Bistable"),
                                  Element(tt("DelayTime"), QString("PT%1S").arg(outputs.triggerSeconds)),
                                  relays[index][tt("Properties")][tt("IdleState")]});
        const bool keepsMode =
            triggers ? current.mode == outputs.mode && current.triggerSeconds == outputs.triggerSeconds
                     : current.mode == 0;
        if (!keepsMode && !send("SetRelayOutputSettings", properties))
            return false;

        // Only what changes is switched: the others may have been set from elsewhere.
        const bool on = outputs.states[index];
        if (on != states_[index] && !SetState(relays[index], on))
            return false;
        states_[index] = on && !triggers;
    }
    return !relays.empty();
}

bool Relays::Switch(const OutputSwitch& wanted) {
    const std::vector<Element> relays = List();
    bool switched = true;
    for (size_t index = 0; index < wanted.states.size(); ++index) {
        if (!wanted.states[index])
            continue;
        if (index >= relays.size()) {
            switched = false;
            continue;
        }
        const bool triggers = ModeOf(relays[index]).mode == Outputs::kTriggerMode;
        const bool on = triggers || *wanted.states[index];
        if (on != states_[index] || triggers)
            switched = SetState(relays[index], on) && switched;
        states_[index] = on && !triggers;
    }
    return switched && !relays.empty();
}

}  // namespace kelvo::optolink::onvif
