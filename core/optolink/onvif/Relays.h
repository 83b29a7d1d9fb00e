#pragma once

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/SoapClient.h"

namespace kelvo::optolink::onvif {

// A camera's first four relay outputs. Their states cannot be asked for: they are those last written,
// and a relay that pulses is at rest. Until a relay has been written, or the camera has started anew,
// its state is not known, as a program before this one may have left it on: a switch then writes it
// whatever it asks. Any thread may call it.
class Relays {
public:
    explicit Relays(SoapClient& client) : client_(client) {}

    std::optional<Outputs> Read();
    // Sets the modes and times of all relays where they differ from those that Read tells, and switches
    // them: all of them where the mode is new.
    bool Write(const Outputs& outputs);
    // Leaves each relay's mode and time as the camera has them.
    bool Switch(const OutputSwitch& wanted);
    // The camera has started anew: its relays are at rest.
    void Forget();

private:
    std::vector<Element> List();
    bool SetState(const Element& relay, bool on);

    SoapClient& client_;
    std::array<std::atomic<bool>, 4> states_{};
    std::array<std::atomic<bool>, 4> isKnown_{};
};

}  // namespace kelvo::optolink::onvif
