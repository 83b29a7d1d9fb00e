#include "core/optolink/onvif/Device.h"

#include "core/optolink/onvif/Events.h"

namespace kelvo::optolink::onvif {
namespace {

constexpr int kMostInputs = 32;

QStringList Tokens(const Element& answer, const Name& item) {
    QStringList tokens;
    for (const Element& each : answer.All(item))
        tokens << each.Token();
    return tokens;
}

bool ChooseProfile(SoapClient& client, int videoStream, Device& device) {
    std::vector<Element> profiles =
        client.Call(device.media, Element(trt("GetProfiles"))).All(trt("Profiles"));
    std::erase_if(profiles, [](const Element& profile) { return !profile[tt("VideoEncoderConfiguration")]; });
    if (videoStream < 0 || videoStream >= std::ssize(profiles))
        return false;

    const Element& chosen = profiles[videoStream];
    device.profile = chosen.Token();
    device.encoder = chosen[tt("VideoEncoderConfiguration")].Token();
    device.videoSource = chosen[tt("VideoSourceConfiguration")][tt("SourceToken")].text;
    if (!chosen[tt("PTZConfiguration")])
        device.ptz.clear();
    for (const Element& profile : profiles) {
        const Element& source = profile[tt("VideoSourceConfiguration")];
        if (source[tt("SourceToken")].text != device.videoSource)
            device.otherSources << source.Token() << source[tt("SourceToken")].text;
    }
    return true;
}

QUrl AskForStream(SoapClient& client, const Device& device) {
    const Element setup(trt("StreamSetup"), {Element(tt("Stream"), "RTP-Unicast"),
                                             Element(tt("Transport"), {Element(tt("Protocol"), "RTSP")})});
    const Element answer = client.Call(
        device.media, Element(trt("GetStreamUri"), {setup, Element(trt("ProfileToken"), device.profile)}));
    return client.AtOurHost(answer[trt("MediaUri")][tt("Uri")].text, {"rtsp"});
}

}  // namespace

std::optional<Device> Device::Describe(SoapClient& client, int videoStream, const Device& earlier) {
    if (!client.Greet())
        return std::nullopt;
    const Element offers =
        client.Call(client.DeviceService(),
                    Element(tds("GetCapabilities"), {Element(tds("Category"), "All")}))[tds("Capabilities")];
    const auto addressOf = [&](const Element& service) {
        return client.AtOurHost(service[tt("XAddr")].text);
    };

    Device device{addressOf(offers[tt("Media")]), addressOf(offers[tt("PTZ")]),
                  addressOf(offers[tt("Imaging")]), addressOf(offers[tt("Events")])};
    if (!ChooseProfile(client, videoStream, device) ||
        (device.stream = AskForStream(client, device)).isEmpty())
        return std::nullopt;

    const Element& connectors = offers[tt("Device")][tt("IO")];
    if (connectors[tt("RelayOutputs")].Number() > 0) {
        const Element relays = client.Call(client.DeviceService(), Element(tds("GetRelayOutputs")));
        device.relays = relays ? Tokens(relays, tds("RelayOutputs")) : earlier.relays;
    }
    const QUrl deviceIo = addressOf(offers[tt("Extension")][tt("DeviceIO")]);
    const Element inputs = client.Call(deviceIo, Element(tmd("GetDigitalInputs")));
    device.inputs = inputs ? Tokens(inputs, tmd("DigitalInputs")).mid(0, kMostInputs) : earlier.inputs;
    // An older camera gives only the count: its inputs get their names from their first events.
    if (device.inputs.isEmpty())
        device.inputs.resize(std::clamp(connectors[tt("InputConnectors")].Number(), 0, kMostInputs));
    const Element topics = client.Call(device.events, Element(tev("GetEventProperties")));
    device.reportsMotion = topics ? HasMotionTopic(topics[wstop("TopicSet")])
                                  : earlier.reportsMotion && !device.events.isEmpty();
    return device;
}

}  // namespace kelvo::optolink::onvif
