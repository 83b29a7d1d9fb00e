#pragma once

#include <set>

#include "core/optolink/LinkContext.h"
#include "core/optolink/onvif/Device.h"

namespace kelvo::optolink::onvif {

bool HasMotionTopic(const Element& topicSet);

// Turns a camera's notifications into motion, alarm-input and tampering frames. Several rules may report
// one thing, which then lasts from the first start to the last end. What is on ends with the object.
class EventStates {
public:
    EventStates(const LinkContext& context, Device device) : context_(context), device_(std::move(device)) {}
    ~EventStates();

    void Take(const Element& notification);

private:
    // Inputs are known by their numbers, from 0.
    enum Subject { kMotion = -1, kTampering = -2 };

    std::optional<int> InputNamed(const QString& token);
    void Report(int subject, bool on) const;

    const LinkContext& context_;
    Device device_;
    std::map<int, std::set<QString>> activeRules_;
};

// Pulls events until the subscription fails or `stop` is requested, renewing it on the way.
void PullEvents(SoapClient& client, const Device& device, const LinkContext& context, std::stop_token stop);

}  // namespace kelvo::optolink::onvif
