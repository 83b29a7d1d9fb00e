#include "core/optolink/onvif/Events.h"

#include "core/optolink/EventFrames.h"
#include "core/optolink/Sleep.h"

namespace kelvo::optolink::onvif {
namespace {

const QStringList kMotionTopics = {"MotionAlarm", "Motion"};
const QStringList kTamperingTopics = {"Tamper", "GlobalSceneChange", "ImageTooBlurry", "ImageTooDark"};
const QStringList kStateNames = {"State", "IsMotion", "IsTamper", "LogicalState"};

// A subscription that nobody renews, as after a crash, frees its place in the camera this soon.
constexpr char kLifetime[] = "PT30S";
constexpr auto kRenewEvery = 8s;
constexpr auto kPullTime = 4s;
constexpr auto kLeastTimeBetweenPulls = 100ms;
constexpr size_t kMostRules = 64;

// "tns1:RuleEngine/tns1:CellMotionDetector/Motion" without its prefixes.
QStringList TopicPath(const QString& topic) {
    QStringList path = topic.split('/');
    for (QString& step : path)
        step = step.section(':', -1);
    return path;
}

bool NamesAny(const QStringList& path, const QStringList& topics) {
    return std::ranges::any_of(topics, [&](const QString& topic) { return path.contains(topic); });
}

std::optional<bool> StateOf(const Element& message) {
    for (const Element& item : message[tt("Data")].All(tt("SimpleItem"))) {
        if (kStateNames.contains(item.attributes.value("Name")))
            return QStringList{"true", "1", "active"}.contains(item.attributes.value("Value"),
                                                               Qt::CaseInsensitive);
    }
    return std::nullopt;
}

}  // namespace

bool HasMotionTopic(const Element& topicSet) {
    return kMotionTopics.contains(topicSet.name.local) ||
           std::ranges::any_of(topicSet.children, HasMotionTopic);
}

EventStates::~EventStates() {
    LinkLost();
}

void EventStates::LinkLost() {
    for (const auto& [subject, rules] : std::exchange(activeRules_, {})) {
        if (!rules.empty())
            Report(subject, false);
    }
}

void EventStates::Take(const Element& notification) {
    const QStringList path = TopicPath(notification[wsnt("Topic")].text);
    const Element& message = notification[wsnt("Message")][tt("Message")];
    QStringList sources;
    for (const Element& item : message[tt("Source")].All(tt("SimpleItem")))
        sources << item.attributes.value("Value");

    std::optional<int> subject;
    if (path.contains("Relay")) {
        const std::optional<bool> active = StateOf(message);
        if (active && relayTold_)
            relayTold_(sources.value(0), *active,
                       message.attributes.value("PropertyOperation") == "Initialized");
        return;
    }
    if (path.contains("DigitalInput"))
        subject = InputNamed(sources.value(0));
    else if (NamesAny(sources, device_.otherSources))
        return;
    else if (NamesAny(path, kMotionTopics) && device_.reportsMotion)
        subject = kMotion;
    else if (NamesAny(path, kTamperingTopics))
        subject = kTampering;
    const std::optional<bool> on = StateOf(message);
    if (!subject || !on)
        return;

    std::set<QString>& rules = activeRules_[*subject];
    const bool wasOn = !rules.empty();
    const QString rule = (path + sources).join('/');
    if (!*on)
        rules.erase(rule);
    else if (rules.size() < kMostRules)
        rules.insert(rule);
    if (wasOn == rules.empty())
        Report(*subject, !wasOn);
    else if (wasOn && *on && message.attributes.value("PropertyOperation") == "Initialized" &&
             toldAgain_.insert(*subject).second)
        Report(*subject, true);
}

void EventStates::TellAgain() const {
    for (const auto& [subject, rules] : activeRules_) {
        if (!rules.empty())
            Report(subject, true);
    }
}

std::optional<int> EventStates::InputNamed(const QString& token) {
    const qsizetype known = device_.inputs.indexOf(token);
    const qsizetype index = known >= 0 ? known : device_.inputs.indexOf(QString());
    if (index < 0)
        return std::nullopt;
    device_.inputs[index] = token;
    return int(index);
}

void EventStates::Report(int subject, bool on) const {
    const FileTime now = context_.clock.Now();
    context_.deliver(subject == kMotion      ? MotionFrame(now, on)
                     : subject == kTampering ? DetectionFrame(now, DetectType::Tampering, on, {})
                                             : AlarmFrame(now, subject, on));
}

void PullEvents(SoapClient& client, const Device& device, EventStates& states, std::stop_token stop,
                const std::function<bool()>& isAskedAgain, const std::function<void()>& pulled) {
    const Element subscribe(tev("CreatePullPointSubscription"),
                            {Element(tev("InitialTerminationTime"), kLifetime)});
    const Element reference = client.Call(device.events, subscribe)[tev("SubscriptionReference")];
    const QString address = reference[wsa("Address")].text;
    const auto send = [&](const Element& request, const QString& action) {
        std::vector<Element> headers = reference[wsa("ReferenceParameters")].children;
        headers.emplace_back(wsa("Action"), action);
        headers.emplace_back(wsa("To"), address);
        return client.Call(client.AtOurHost(address), request, headers, kPullTime);
    };
    const Element pull(tev("PullMessages"), {Element(tev("Timeout"), QString("PT%1S").arg(kPullTime.count())),
                                             Element(tev("MessageLimit"), "64")});
    const Element renew(wsnt("Renew"), {Element(wsnt("TerminationTime"), kLifetime)});

    states.Subscribed();
    SteadyTime renewed = RealNow();
    for (SteadyTime next = RealNow(); SleepUntil(next, stop);) {
        next = RealNow() + kLeastTimeBetweenPulls;
        const Element answer =
            send(pull, "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest");
        if (!answer)
            return;
        pulled();
        for (const Element& notification : answer.All(wsnt("NotificationMessage")))
            states.Take(notification);
        if (isAskedAgain())
            states.TellAgain();
        // A camera that knows no renewal prolongs the subscription at each pull; the next pull tells.
        if (RealNow() - renewed >= kRenewEvery) {
            send(renew, "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest");
            renewed = RealNow();
        }
    }
}

}  // namespace kelvo::optolink::onvif
