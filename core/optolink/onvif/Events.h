#pragma once

#include <functional>
#include <set>

#include "core/optolink/LinkContext.h"
#include "core/optolink/onvif/Device.h"

namespace kelvo::optolink::onvif {

bool HasMotionTopic(const Element& topicSet);

// Told, by its token, how a relay stands: as a subscription begins (`isInitial`), and at each change.
using RelayTold = std::function<void(const QString& relay, bool active, bool isInitial)>;

// Turns a camera's notifications into motion, alarm-input and tampering frames. Several rules may report
// one thing, which then lasts from the first start to the last end. What is on ends with the object.
// A relay's state is no alarm: it is told to `relayTold`, each time the camera tells it.
class EventStates {
public:
    EventStates(const LinkContext& context, Device device, RelayTold relayTold = {})
        : context_(context), device_(std::move(device)), relayTold_(std::move(relayTold)) {}
    ~EventStates();

    void Take(const Element& notification);

private:
    // Inputs are known by their numbers, from 0.
    enum Subject { kMotion = -1, kTampering = -2 };

    std::optional<int> InputNamed(const QString& token);
    void Report(int subject, bool on) const;

    const LinkContext& context_;
    Device device_;
    const RelayTold relayTold_;
    std::map<int, std::set<QString>> activeRules_;
};

// Pulls events until the subscription fails or `stop` is requested, renewing it on the way.
void PullEvents(SoapClient& client, const Device& device, const LinkContext& context, std::stop_token stop,
                RelayTold relayTold = {});

}  // namespace kelvo::optolink::onvif
