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
// one thing, which then lasts from the first start to the last end. What is on ends with the object, or
// with `LinkLost`; a new subscription keeps it, as the camera that it tells about stayed linked.
// A relay's state is no alarm: it is told to `relayTold`, each time the camera tells it.
class EventStates {
public:
    EventStates(const LinkContext& context, Device device, RelayTold relayTold = {})
        : context_(context), device_(std::move(device)), relayTold_(std::move(relayTold)) {}
    ~EventStates();

    // A new subscription tells how each event stands: one that stands as held is no change. It is told
    // on once more all the same, for whoever ended it meanwhile as the picture was lost.
    void Subscribed() { toldAgain_.clear(); }
    void Take(const Element& notification);
    // Tells what is on once more, for whoever ended it meanwhile.
    void TellAgain() const;
    // The camera cannot be reached: what is on ends.
    void LinkLost();

private:
    // Inputs are known by their numbers, from 0.
    enum Subject { kMotion = -1, kTampering = -2 };

    std::optional<int> InputNamed(const QString& token);
    void Report(int subject, bool on) const;

    const LinkContext& context_;
    Device device_;
    const RelayTold relayTold_;
    std::map<int, std::set<QString>> activeRules_;
    std::set<int> toldAgain_;
};

// Pulls events into `states` until the subscription fails or `stop` is requested, renewing it on the way.
// After each pull that the camera answered, calls `pulled`, and tells what is on again when `isAskedAgain`
// says so.
void PullEvents(
    SoapClient& client, const Device& device, EventStates& states, std::stop_token stop,
    const std::function<bool()>& isAskedAgain = [] { return false; },
    const std::function<void()>& pulled = [] {});

}  // namespace kelvo::optolink::onvif
