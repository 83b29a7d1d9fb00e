#pragma once

#include <chrono>

#include "core/optolink/onvif/SoapClient.h"

namespace kelvo::optolink::onvif {

// What a camera says of itself, for the chosen stream. A service that it lacks has an empty address.
struct Device {
    QUrl media, ptz, imaging, events;
    QUrl stream;  // without a login

    QString profile;
    QString videoSource;
    QString encoder;
    QStringList otherSources;  // the tokens by which events name the device's other lenses
    QStringList inputs;
    QStringList relays;
    bool reportsMotion = false;
    // The Timeouts that a move may carry, least and most, where the head tells a range above zero; any,
    // where it tells none; else it takes none.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> moveTimeouts;

    // Nothing when no ONVIF camera with such a stream answers. One that is starting may not yet tell of its
    // inputs, relays and events: those are then as `earlier`.
    static std::optional<Device> Describe(SoapClient& client, int videoStream, const Device& earlier);
};

}  // namespace kelvo::optolink::onvif
