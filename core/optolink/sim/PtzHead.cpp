#include "core/optolink/sim/PtzHead.h"

#include <cmath>

#include "core/optolink/PtzProtocols.h"
#include "core/optolink/sim/Scene.h"

namespace kelvo::optolink {
namespace {

using enum PtzOperation;

constexpr QPointF kHome{800, 520};
constexpr double kViewHeight = 600;  // of the scene, at zoom 1
constexpr double kWidestZoom = 0.7;
constexpr double kClosestZoom = 5;
constexpr double kZoomStep = 1.25;
constexpr double kStepPerSpeed = 8;  // of the scene, at zoom 1
constexpr double kHeldStepsPerSecond = 4;
constexpr double kScanStepsPerSecond = 1.5;
constexpr double kGlideSeconds = 0.15;
constexpr double kPatrolRestSeconds = 3;
constexpr int kLensSteps = 4;
constexpr int kHighestSpeed = 10;

struct Direction {
    PtzOperation operation;
    QPointF towards;
    bool held = false;
};

constexpr Direction kDirections[] = {
    {Up, {0, -1}},
    {Down, {0, 1}},
    {Left, {-1, 0}},
    {Right, {1, 0}},
    {UpLeft, {-1, -1}},
    {UpRight, {1, -1}},
    {DownLeft, {-1, 1}},
    {DownRight, {1, 1}},
    {StartUp, {0, -1}, true},
    {StartDown, {0, 1}, true},
    {StartLeft, {-1, 0}, true},
    {StartRight, {1, 0}, true},
};

// A view of `size` around `centre`, pushed into the scene.
QRectF InsideScene(QPointF centre, QSizeF size) {
    const QSizeF scene = Scene::kBounds.size();
    if (size.width() > scene.width())
        size *= scene.width() / size.width();
    return {QPointF(std::max(0.0, std::min(centre.x() - size.width() / 2, scene.width() - size.width())),
                    std::max(0.0, std::min(centre.y() - size.height() / 2, scene.height() - size.height()))),
            size};
}

void Turn(int& ring, int steps) {
    ring = std::clamp(ring + steps, -kLensSteps, kLensSteps);
}

}  // namespace

PtzHead::PtzHead(uint32_t protocol) : pose_{kHome}, target_{kHome} {
    if (protocol == 0)
        return;
    state_ = {.protocol = protocol,
              .protocols = (1U << (PtzProtocols().size() - 1)) - 1,
              .deviceId = 1,
              .baudRate = 2,
              .speed = 5};
    Store(1, "Street", {kHome});
    Store(2, "West corner", {{300, 500}, 1.8});
    Store(3, "East corner", {{1300, 500}, 1.8});
    Store(4, "Rooftops", {{800, 260}, 1.4});
}

bool PtzHead::Take(const PtzCommand& command, QSize pictureSize) {
    switch (command.operation) {
        case ApplySettings:
        case SelectProtocol:
        case SetDeviceId:
        case SetBaudRate:
        case SetSpeed:
            return Configure(command);
        case SetPreset:
            Store(command.number, command.name, target_);
            return true;
        case RemovePreset:
            state_.presets.erase(command.number);
            presets_.erase(command.number);
            return true;
        case SetAlarmPreset:
            state_.alarmPresets.at(command.alarmPoint) = command.number;
            return true;
        case FocusIn:
        case FocusOut:
            Turn(focus_, command.operation == FocusIn ? 1 : -1);
            return true;
        case IrisOpen:
        case IrisClose:
            Turn(iris_, command.operation == IrisOpen ? 1 : -1);
            return true;
        default:
            return Steer(command, pictureSize);
    }
}

bool PtzHead::Steer(const PtzCommand& command, QSize pictureSize) {
    mode_ = Mode::Still;
    if (const auto* way = std::ranges::find(kDirections, command.operation, &Direction::operation);
        way != std::end(kDirections)) {
        mode_ = way->held ? Mode::Held : Mode::Still;
        direction_ = way->towards;
        Move(direction_, way->held ? 0 : 1);
    } else if (command.operation == Home) {
        Aim({kHome});
        focus_ = iris_ = 0;
    } else if (command.operation == CentreOn) {
        const QRectF view = View(pictureSize);
        const PaneClick& click = command.click;
        Aim({view.topLeft() + QPointF(view.width() * click.x / click.paneWidth,
                                      view.height() * click.y / click.paneHeight),
             target_.zoom});
    } else if (command.operation == ZoomIn || command.operation == ZoomOut) {
        Aim({target_.centre, target_.zoom * (command.operation == ZoomIn ? kZoomStep : 1 / kZoomStep)});
    } else if (command.operation == AutoScan) {
        mode_ = Mode::Scanning;
        direction_ = {1, 0};
    } else if (command.operation == AutoPatrol || command.operation == AutoTour) {
        mode_ = Mode::Patrolling;
        patrolRest_ = 0;
    } else if (command.operation == GoToPreset) {
        return GoTo(command.number);
    }
    return true;
}

bool PtzHead::Configure(const PtzCommand& command) {
    if (command.speed && (*command.speed < 0 || *command.speed > kHighestSpeed))
        return false;
    state_.protocol = command.protocol.value_or(state_.protocol);
    state_.deviceId = command.deviceId.value_or(state_.deviceId);
    state_.baudRate = command.baudRate.value_or(state_.baudRate);
    state_.speed = command.speed.value_or(state_.speed);
    return true;
}

void PtzHead::Advance(double seconds) {
    if (mode_ == Mode::Held) {
        Move(direction_, kHeldStepsPerSecond * seconds);
    } else if (mode_ == Mode::Scanning) {
        const QPointF before = target_.centre;
        Move(direction_, kScanStepsPerSecond * seconds);
        if (target_.centre == before)
            direction_ = -direction_;
    } else if (mode_ == Mode::Patrolling) {
        Patrol(seconds);
    }

    const QPointF way = target_.centre - pose_.centre;
    const double zoomWay = target_.zoom - pose_.zoom;
    const double share = 1 - std::exp(-seconds / kGlideSeconds);
    const bool arrived = way.manhattanLength() + std::abs(zoomWay) * kViewHeight < 1;
    pose_ = arrived ? target_ : Pose{pose_.centre + way * share, pose_.zoom + zoomWay * share};
}

QRectF PtzHead::View(QSize pictureSize) const {
    return InsideScene(pose_.centre, QSizeF(pictureSize) * (kViewHeight / pose_.zoom / pictureSize.height()));
}

void PtzHead::Store(int number, const QString& name, const Pose& pose) {
    state_.presets[number] = name;
    presets_[number] = pose;
}

bool PtzHead::GoTo(int preset) {
    const auto found = presets_.find(preset);
    if (found != presets_.end())
        Aim(found->second);
    return found != presets_.end();
}

void PtzHead::Aim(const Pose& pose) {
    const double zoom = std::clamp(pose.zoom, kWidestZoom, kClosestZoom);
    target_ = {InsideScene(pose.centre, QSizeF(4.0 / 3, 1) * (kViewHeight / zoom)).center(), zoom};
}

void PtzHead::Move(QPointF direction, double steps) {
    const double distance = steps * kStepPerSpeed * (state_.speed + 2) / target_.zoom;
    Aim({target_.centre + direction * distance, target_.zoom});
}

void PtzHead::Patrol(double seconds) {
    patrolRest_ -= seconds;
    if (patrolRest_ > 0 || presets_.empty())
        return;
    const auto next = presets_.upper_bound(patrolPreset_);
    patrolPreset_ = (next != presets_.end() ? next : presets_.begin())->first;
    patrolRest_ = kPatrolRestSeconds;
    GoTo(patrolPreset_);
}

}  // namespace kelvo::optolink
