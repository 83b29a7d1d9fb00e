#include "core/optolink/onvif/OnvifDriver.h"

#include "core/optolink/PtzProtocols.h"
#include "core/optolink/Sleep.h"
#include "core/optolink/onvif/Events.h"
#include "core/optolink/onvif/Picture.h"

namespace kelvo::optolink::onvif {
namespace {

constexpr auto kPauseBeforeSubscribing = 2s;
// Of a camera that answers: a pull or two that fail are soon made good by the next subscription.
constexpr auto kEventsStoppedAfter = 10s;

// What a head serves of the row that it goes by: no iris, scans or patrols, and focus only through the
// imaging service.
PtzProtocol KeysOf(const Device& device) {
    PtzProtocol keys = PtzProtocolNamed("PTZ");
    keys.scan = keys.iris = keys.patrol = false;
    keys.focus = !device.imaging.isEmpty();
    return keys;
}

}  // namespace

OnvifDriver::OnvifDriver(const LinkContext& context, const Endpoint& endpoint)
    : context_(context),
      endpoint_(endpoint),
      client_(endpoint, context.options.getTimeout, stop_.get_token()) {
    // Locate, on the stream's thread, uses the stream: it waits for this lock.
    const std::lock_guard lock(mutex_);
    stream_.emplace(context, endpoint.videoStream, [this](std::stop_token) { return Locate(); });
    events_ = TVornThread("camera events", [this] { WatchEvents(); });
}

OnvifDriver::~OnvifDriver() {
    OnvifDriver::Interrupt();
}

void OnvifDriver::Interrupt() {
    stop_.request_stop();
    stream_->Interrupt();
}

StreamDriver::Located OnvifDriver::Locate() {
    const auto earlier = Known();
    const std::optional<Device> device =
        Device::Describe(client_, endpoint_.videoStream, earlier ? *earlier : Device());
    loginRefused_ = !device && client_.LoginRefused();

    const std::lock_guard lock(mutex_);
    if (stop_.stop_requested())
        return {};
    if (device) {
        device_ = std::make_shared<const Device>(*device);
        stream_->SetMotionWatched(!device->reportsMotion);
        described_.notify_all();
    }
    // A camera that is starting may serve its stream before it answers requests.
    Endpoint stream = endpoint_;
    if (device_)
        stream.address = device_->stream.toString(QUrl::FullyEncoded);
    return {stream.StreamUrls(), loginRefused_, loginRefused_ ? client_.Refusal() : QString()};
}

void OnvifDriver::WatchEvents() {
    const std::stop_token stop = stop_.get_token();
    {
        std::unique_lock lock(mutex_);
        if (!described_.wait(lock, stop, [this] { return device_ && !device_->events.isEmpty(); }))
            return;
    }
    // The outputs are read again each time the camera tells a relay otherwise than it was held; their
    // modes stay as read.
    const auto relayTold = [this](const QString& token, bool active, bool isInitial) {
        if (relays_.Tell(token, active, Known()->relays, isInitial))
            ++outputsRound_;
    };
    bool isFirst = true;
    EventStates states(context_, *Known(), relayTold);
    do {
        // The camera's clock may have been set since the last subscription. A camera that is subscribed
        // to again may have started anew, with its relays at rest and their own modes, or only a pull may
        // have been lost, with its relays as they were: which, only the camera can tell.
        if (!loginRefused_ && client_.Greet()) {
            if (!std::exchange(isFirst, false)) {
                relays_.Lose();
                ++outputsModesRound_;
                ++outputsRound_;
            }
            const auto pulled = [this] {
                const std::lock_guard lock(mutex_);
                eventsFailingSince_.reset();
            };
            PullEvents(
                client_, *Known(), states, stop, [this] { return tellEventsAgain_.exchange(false); }, pulled);
            const std::lock_guard lock(mutex_);
            if (!eventsFailingSince_)
                eventsFailingSince_ = RealNow();
        } else {
            states.LinkLost();
            // A camera that does not answer has lost its link, which tells for its events too.
            const std::lock_guard lock(mutex_);
            eventsFailingSince_.reset();
        }
    } while (SleepUntil(RealNow() + kPauseBeforeSubscribing, stop));
}

bool OnvifDriver::TellEventsAgain() {
    tellEventsAgain_ = true;
    return true;
}

std::shared_ptr<const Device> OnvifDriver::Known() const {
    const std::lock_guard lock(mutex_);
    return device_;
}

LinkStatus OnvifDriver::GetStatus() const {
    const LinkStatus status = stream_->GetStatus();
    return !IsConnected(status) && loginRefused_ ? LinkStatus::LoginRefused : status;
}

Capabilities OnvifDriver::GetCapabilities() const {
    const auto device = Known();
    if (!device)
        return {};
    bool eventsStopped = false;
    {
        const std::lock_guard lock(mutex_);
        eventsStopped = eventsFailingSince_ && RealNow() - *eventsFailingSince_ >= kEventsStoppedAfter;
    }
    return {.ptzProtocol = device->ptz.isEmpty() ? 0 : PtzProtocolBit("PTZ"),
            .ptzKeys = KeysOf(*device),
            .heldMoves = !device->ptz.isEmpty(),
            .inputs = int(device->inputs.size()),
            .outputs = int(std::min<size_t>(device->relays.size(), Outputs().states.size())),
            .outputsRound = outputsRound_,
            .outputsModesRound = outputsModesRound_,
            .eventsStopped = eventsStopped};
}

std::optional<VideoState> OnvifDriver::ReadVideo() {
    const auto device = Known();
    const std::optional<VideoState> state = device ? ReadEncoder(client_, *device) : std::nullopt;
    return state ? state : stream_->ReadVideo();
}

std::optional<ImageAdjust> OnvifDriver::ReadImageAdjust() {
    const auto device = Known();
    return device ? ReadImaging(client_, *device) : std::nullopt;
}

std::optional<CcdOptions> OnvifDriver::ReadCcdOptions() {
    const auto device = Known();
    return device ? ReadSensor(client_, *device) : std::nullopt;
}

std::optional<MotionState> OnvifDriver::ReadMotionAreas() {
    const auto device = Known();
    return device && device->reportsMotion ? MotionState() : stream_->ReadMotionAreas();
}

std::optional<PtzState> OnvifDriver::ReadPtz() {
    const auto device = Known();
    return device ? head_.Read(*device) : std::nullopt;
}

std::optional<Outputs> OnvifDriver::ReadOutputs() {
    return GetCapabilities().outputs > 0 ? relays_.Read() : std::nullopt;
}

bool OnvifDriver::WriteVideo(const VideoSettings& settings) {
    const auto device = Known();
    return device && WriteEncoder(client_, *device, settings);
}

bool OnvifDriver::WriteImageAdjust(const ImageAdjust& image) {
    const auto device = Known();
    return device && WriteImaging(client_, *device, image);
}

bool OnvifDriver::WriteCcdOptions(const CcdOptions& options) {
    const auto device = Known();
    return device && WriteSensor(client_, *device, options);
}

bool OnvifDriver::WriteMotionAreas(const MotionAreaSet& areas) {
    const auto device = Known();
    return device && device->reportsMotion ? std::ranges::none_of(areas, &MotionArea::enabled)
                                           : stream_->WriteMotionAreas(areas);
}

bool OnvifDriver::WritePtz(const PtzCommand& command) {
    const auto device = Known();
    return device && head_.Write(*device, command);
}

bool OnvifDriver::WriteOutputs(const Outputs& outputs) {
    return GetCapabilities().outputs > 0 && relays_.Write(outputs);
}

bool OnvifDriver::SwitchOutputs(const OutputSwitch& states) {
    return GetCapabilities().outputs > 0 && relays_.Switch(states);
}

// A relay write that found no relays to switch, as the camera did not answer for them, was not made.
std::optional<QString> OnvifDriver::LastRefusal() const {
    const std::optional<QString> unsent = Relays::LastUnsent();
    return unsent ? unsent : SoapClient::LastFault();
}

}  // namespace kelvo::optolink::onvif
