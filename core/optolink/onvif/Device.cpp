#include "core/optolink/onvif/Device.h"

#include <QRegularExpression>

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

// An xs:duration of days, hours, minutes and seconds; nothing for another form or one beyond a day.
std::optional<std::chrono::milliseconds> ParseDuration(const QString& text) {
    static const QRegularExpression duration(
        R"(^P(?:(\d{1,2})D)?(?:T(?=\d)(?:(\d{1,3})H)?(?:(\d{1,5})M)?(?:(\d{1,6}(?:\.\d{1,9})?)S)?)?$)");
    const QRegularExpressionMatch parts = duration.match(text.trimmed());
    if (!parts.hasMatch() || text.trimmed() == "P")
        return std::nullopt;
    const double seconds = ((parts.captured(1).toDouble() * 24 + parts.captured(2).toDouble()) * 60 +
                            parts.captured(3).toDouble()) *
                               60 +
                           parts.captured(4).toDouble();
    constexpr double kDay = 24 * 60 * 60;
    if (seconds > kDay)
        return std::nullopt;
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// A head that gives no range for a move's Timeout is sent the Timeout that the move asks for, as it may
// take one all the same; where it faults it, its moves go without. One whose range is nothing but zero
// would end every move as it starts.
void AskMoveTimeouts(SoapClient& client, const QString& configuration, Device& device) {
    const Element range = client.Call(
        device.ptz, Element(tptz("GetConfigurationOptions"),
                            {Element(tptz("ConfigurationToken"),
                                     configuration)}))[tptz("PTZConfigurationOptions")][tt("PTZTimeout")];
    const auto least = ParseDuration(range[tt("Min")].text);
    const auto most = ParseDuration(range[tt("Max")].text);
    if (!range[tt("Min")] && !range[tt("Max")])
        device.moveTimeouts = {std::chrono::milliseconds(0), std::chrono::milliseconds::max()};
    else if (least && most && *least <= *most && most->count() > 0)
        device.moveTimeouts = {*least, *most};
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
    else
        AskMoveTimeouts(client, chosen[tt("PTZConfiguration")].Token(), device);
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
    if (const int count = connectors[tt("RelayOutputs")].Number(); count > 0) {
        const Element relays = client.Call(client.DeviceService(), Element(tds("GetRelayOutputs")));
        device.relays = relays ? Tokens(relays, tds("RelayOutputs")) : earlier.relays;
        // Unread, they are known by their count, and read again when they are used.
        if (device.relays.isEmpty())
            device.relays.resize(std::min(count, kMostInputs));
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
