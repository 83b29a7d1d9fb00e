#include "core/optolink/onvif/Head.h"

#include <QRegularExpression>
#include <condition_variable>

#include "core/optolink/PtzProtocols.h"
#include "core/optolink/Sleep.h"

namespace kelvo::optolink::onvif {
namespace {

using enum PtzOperation;

constexpr int kFastest = 9;
constexpr auto kStepTime = 300ms;
// How long the stop of a step may take once the link is closing: the closing of every camera waits for it.
constexpr auto kLastStopTime = 400ms;
constexpr auto kStopAgainAfter = 10ms;
// A failed write that is tried again comes at once.
constexpr auto kTriedAgainWithin = 100ms;
// How long the answer to a move is heard after its own wait: a camera may hold a move that long, and
// carry it out after its stop.
constexpr auto kLateMoveWatch = 60s;

struct Move {
    PtzOperation operation;
    int pan, tilt, zoom;
    bool isHeld = false;
};

// A step is a short continuous move, since that is the one kind that every head knows.
constexpr Move kMoves[] = {
    {Up, 0, 1, 0},
    {Down, 0, -1, 0},
    {Left, -1, 0, 0},
    {Right, 1, 0, 0},
    {UpLeft, -1, 1, 0},
    {UpRight, 1, 1, 0},
    {DownLeft, -1, -1, 0},
    {DownRight, 1, -1, 0},
    {StartUp, 0, 1, 0, true},
    {StartDown, 0, -1, 0, true},
    {StartLeft, -1, 0, 0, true},
    {StartRight, 1, 0, 0, true},
    {ZoomIn, 0, 0, 1},
    {ZoomOut, 0, 0, -1},
};

constexpr bool IsFocus(PtzOperation operation) {
    return operation == FocusIn || operation == FocusOut;
}

// As xs:duration, such as "PT0.3S".
QString Duration(std::chrono::milliseconds time) {
    return "PT" + QString::number(double(time.count()) / 1000, 'g', 9) + "S";
}

}  // namespace

std::optional<PtzState> Head::Read(const Device& device) {
    if (device.ptz.isEmpty())
        return std::nullopt;
    PtzState state{.protocol = PtzProtocolBit("PTZ"), .protocols = PtzProtocolBit("PTZ"), .speed = speed_};
    for (const auto& [number, preset] : ListPresets(device).value_or(Presets()))
        state.presets[number] = preset.name;
    return state;
}

bool Head::Write(const Device& device, const PtzCommand& command) {
    const std::lock_guard writing(writeMutex_);
    std::erase_if(watches_, [](const Watch& watch) { return watch.isDone->load(); });
    if (command.operation == Home || command.operation == GoToPreset) {
        const std::lock_guard lock(mutex_);
        ++moves_;
        isStoppedSince_ = false;
    }
    // The writes of a camera go in turn, and one that the camera refused is tried once more at once: a
    // step that moved the head, or may have, goes again as its stop alone. It is taken only when the camera
    // took its move. One that went unanswered is not tried again, so that the same step clicked later is a
    // step of its own: the stop that the last one still owes goes before whatever comes next.
    const std::optional<UnstoppedStep> unstopped = [this] {
        const std::lock_guard lock(mutex_);
        return std::exchange(unstoppedStep_, std::nullopt);
    }();
    if (unstopped) {
        const bool isFocus = IsFocus(unstopped->step.operation);
        const bool stopped = isFocus ? StopFocus(device) : Stop(device, true);
        if (unstopped->isTriedAgain && unstopped->step == command && RealNow() < unstopped->triedBy)
            return stopped && unstopped->isMoved;
        if (command.operation == PtzOperation::Stop && !isFocus)
            return stopped || Stop(device, true);
    }

    if (const Move* move = std::ranges::find(kMoves, command.operation, &Move::operation);
        move != std::end(kMoves)) {
        const Element axes =
            move->zoom
                ? Element(tt("Zoom")).With("x", Velocity(move->zoom))
                : Element(tt("PanTilt")).With("x", Velocity(move->pan)).With("y", Velocity(move->tilt));
        std::vector<Element> arguments{Element(tptz("Velocity"), {axes})};
        if (!move->isHeld && stop_.stop_requested())
            return false;
        // So that a stop that is lost, or a move that lands after its stop, leaves no head turning.
        MoveAnswer started;
        if (device.moveTimeouts && takesTimeouts_) {
            const auto [least, most] = *device.moveTimeouts;
            std::vector<Element> bounded = arguments;
            bounded.emplace_back(tptz("Timeout"),
                                 Duration(std::clamp<std::chrono::milliseconds>(
                                     move->isHeld ? kHeldMoveBound : kStepTime, least, most)));
            started = SendMove(device, std::move(bounded));
            // A head may tell a range and still refuse every Timeout: its steps go without one, and end
            // by their stop alone.
            if (!started.answer && started.fault) {
                started = SendMove(device, arguments);
                if (started.answer)
                    takesTimeouts_ = false;
            }
        } else {
            started = SendMove(device, std::move(arguments));
        }
        if (move->isHeld || (!started.answer && started.fault))
            return bool(started.answer);
        // Also when the answer was lost, or the link closes: the head may be moving all the same, and a
        // second step would move it twice.
        WaitOutStep();
        return StopStep(device, false) && started.answer ? true : Unstopped(command, bool(started.answer));
    }
    switch (command.operation) {
        case PtzOperation::Stop:
            return Stop(device, true);
        case Home:
            return bool(Send(device, "GotoHomePosition"));
        case FocusIn:
        case FocusOut:
            return StepFocus(device, command);
        case ApplySettings:
        case SetSpeed:
            speed_ = std::clamp(command.speed.value_or(speed_), 0, kFastest);
            return !device.ptz.isEmpty();
        case GoToPreset:
        case SetPreset:
        case RemovePreset:
            return WritePreset(device, command);
        default:
            return false;
    }
}

Element Head::Send(const Device& device, const char* operation, std::vector<Element> arguments) {
    arguments.insert(arguments.begin(), Element(tptz("ProfileToken"), device.profile));
    return client_.Call(device.ptz, Element(tptz(operation), std::move(arguments)));
}

Head::MoveAnswer Head::SendMove(const Device& device, std::vector<Element> arguments) {
    arguments.insert(arguments.begin(), Element(tptz("ProfileToken"), device.profile));
    const Element request(tptz("ContinuousMove"), std::move(arguments));
    uint64_t move = 0;
    {
        const std::lock_guard lock(mutex_);
        move = ++moves_;
        isStoppedSince_ = false;
    }
    struct Shared {
        std::mutex mutex;
        std::condition_variable heard;
        std::optional<MoveAnswer> answer;
        bool isLate = false;
    };
    const auto shared = std::make_shared<Shared>();
    const auto isDone = std::make_shared<std::atomic<bool>>(false);
    // Its call ends soon once the link stops, and the head outlives it.
    watches_.push_back({isDone, std::jthread([this, device, request, move, shared, isDone] {
                            MoveAnswer answer{client_.Call(device.ptz, request, {}, kLateMoveWatch),
                                              SoapClient::LastFault()};
                            const bool isMoved = bool(answer.answer);
                            bool isLate = false;
                            {
                                const std::lock_guard lock(shared->mutex);
                                shared->answer = std::move(answer);
                                isLate = shared->isLate;
                            }
                            shared->heard.notify_all();
                            if (isLate && isMoved)
                                StopLateMove(device, move);
                            *isDone = true;
                        })});
    std::unique_lock lock(shared->mutex);
    if (!shared->heard.wait_for(lock, client_.Timeout(), [&] { return shared->answer.has_value(); })) {
        shared->isLate = true;
        SoapClient::TakeFault(std::nullopt);
        return {};
    }
    SoapClient::TakeFault(shared->answer->fault);
    return std::move(*shared->answer);
}

void Head::StopLateMove(const Device& device, uint64_t move) {
    const std::lock_guard writing(writeMutex_);
    {
        const std::lock_guard lock(mutex_);
        if (moves_ != move || !isStoppedSince_)
            return;
    }
    Stop(device);
}

Element Head::SendLast(const QUrl& service, const Element& request) {
    if (!stop_.stop_requested()) {
        if (Element answer = client_.Call(service, request); answer || !stop_.stop_requested())
            return answer;
    }
    return client_.LastCall(service, request, kLastStopTime);
}

bool Head::Stop(const Device& device, bool isLast) {
    {
        const std::lock_guard lock(mutex_);
        isStoppedSince_ = true;
    }
    const Element stop(tptz("Stop"), {Element(tptz("ProfileToken"), device.profile),
                                      Element(tptz("PanTilt"), "true"), Element(tptz("Zoom"), "true")});
    return bool(isLast ? SendLast(device.ptz, stop) : client_.Call(device.ptz, stop));
}

bool Head::StepFocus(const Device& device, const PtzCommand& command) {
    const Element source(timg("VideoSourceToken"), device.videoSource);
    const Element speed(tt("Speed"), Velocity(command.operation == FocusIn ? -1 : 1));
    const Element focus(timg("Focus"), {Element(tt("Continuous"), {speed})});
    if (stop_.stop_requested())
        return false;
    const bool started = bool(client_.Call(device.imaging, Element(timg("Move"), {source, focus})));
    if (!started && SoapClient::LastFault())
        return false;
    WaitOutStep();
    return StopStep(device, true) && started ? true : Unstopped(command, started);
}

// A step's stop goes once more at once where it fails, as a second stop costs nothing and the step may
// not be sent again.
bool Head::StopStep(const Device& device, bool isFocus) {
    const auto stop = [&] { return isFocus ? StopFocus(device) : Stop(device, true); };
    return stop() || (SleepUntil(RealNow() + kStopAgainAfter, stop_) && stop());
}

bool Head::StopFocus(const Device& device) {
    const Element source(timg("VideoSourceToken"), device.videoSource);
    return bool(SendLast(device.imaging, Element(timg("Stop"), {source})));
}

// The camera's refusal is what the writes of a camera try again, at once.
bool Head::Unstopped(const PtzCommand& step, bool isMoved) {
    const bool isRefused = SoapClient::LastFault().has_value();
    const std::lock_guard lock(mutex_);
    unstoppedStep_ = UnstoppedStep{step, isMoved, isRefused, RealNow() + kTriedAgainWithin};
    return false;
}

void Head::WaitOutStep() const {
    SleepUntil(RealNow() + kStepTime, stop_);
}

QString Head::Velocity(int direction) const {
    return QString::number(direction * (speed_ + 1.0) / (kFastest + 1));
}

// A camera chooses a preset's token itself, so ours carry their number in the name: "12-Door". One that
// was made elsewhere has its token for a number if it can, and else the lowest that is free.
std::optional<Head::Presets> Head::ListPresets(const Device& device) {
    static const QRegularExpression numbered(R"(^(\d{1,3})-(.*)$)");
    const Element answer = Send(device, "GetPresets");
    if (!answer)
        return std::nullopt;

    Presets presets;
    const auto place = [&](int number, const Preset& preset) {
        return number > 0 && number < kPresetSlots && presets.emplace(number, preset).second;
    };
    std::vector<Preset> foreign;
    for (const Element& each : answer.All(tptz("Preset"))) {
        const QRegularExpressionMatch name = numbered.match(each[tt("Name")].text);
        if (!place(name.captured(1).toInt(), {each.Token(), name.captured(2)}))
            foreign.push_back({each.Token(), each[tt("Name")].text});
    }
    std::erase_if(foreign, [&](const Preset& preset) { return place(preset.token.toInt(), preset); });
    for (int number = 1; number < kPresetSlots && !foreign.empty(); ++number) {
        if (place(number, foreign.front()))
            foreign.erase(foreign.begin());
    }
    return presets;
}

bool Head::WritePreset(const Device& device, const PtzCommand& command) {
    const std::optional<Presets> presets = ListPresets(device);
    if (!presets)
        return false;
    std::vector<Element> arguments;
    if (command.operation == SetPreset)
        arguments.emplace_back(tptz("PresetName"), QString::number(command.number) + '-' + command.name);
    if (const auto known = presets->find(command.number); known != presets->end())
        arguments.emplace_back(tptz("PresetToken"), known->second.token);
    const char* operation = command.operation == SetPreset    ? "SetPreset"
                            : command.operation == GoToPreset ? "GotoPreset"
                                                              : "RemovePreset";
    return !arguments.empty() && Send(device, operation, arguments);
}

}  // namespace kelvo::optolink::onvif
