#include "core/video/camera/CCamera.h"

#include "core/video/camera/CCameraAttach.h"

namespace kelvo {
namespace {

WriteDone OrIgnored(WriteDone done) {
    return done ? std::move(done) : [](bool) {};
}

// How long after the camera's answer a taking has ended by itself, as far as the recorder can tell: a stop
// and a step at once, as a step's write ends with its stop; a held move once its Timeout has run out; a
// go-to once a head has reached most places. A programme goes on until it is stopped.
std::optional<std::chrono::milliseconds> EndsAfterAnswer(PtzOperation operation) {
    using enum PtzOperation;
    switch (operation) {
        case AutoScan:
        case AutoPatrol:
        case AutoTour:
            return std::nullopt;
        case StartUp:
        case StartDown:
        case StartLeft:
        case StartRight:
        case Home:
        case CentreOn:
        case GoToPreset:
            return kHeldMoveBound;
        default:
            return std::chrono::milliseconds(0);
    }
}

}  // namespace

CCamera::CCamera(CameraFactory factory, const sys_camera_set& settings, int channel)
    : factory_(std::move(factory)) {
    Recreate(settings, channel);
}

CCamera::~CCamera() {
    Disconnect();
}

void CCamera::Recreate(const sys_camera_set& settings, int channel) {
    const CPemoAutoLock recreating(&recreateLock_);
    Disconnect();
    std::shared_ptr<CCameraImpl> camera = settings.CameraType == CameraKind::Normal
                                              ? factory_(settings, channel)
                                              : std::make_shared<CCameraAttach>();
    if (!camera)
        camera = absent_;

    const CPemoAutoLock locked(&lock_);
    camera_.swap(camera);
}

bool CCamera::HasImplementation() const {
    return Camera() != absent_;
}

void CCamera::ApplyVideoSettings(const sys_camera_set& settings, WriteDone done) {
    Camera()->ApplyVideoSettings(settings, OrIgnored(std::move(done)));
}

void CCamera::SetImageAdjust(const sys_camera_set& settings, WriteDone done) {
    Camera()->SetImageAdjust(settings, OrIgnored(std::move(done)));
}

void CCamera::SetCCDOptions(const sys_camera_set& settings, WriteDone done) {
    Camera()->SetCCDOptions(settings, OrIgnored(std::move(done)));
}

void CCamera::SetMotionAreas(const MotionAreaSet& areas, WriteDone done) {
    Camera()->SetMotionAreas(areas, OrIgnored(std::move(done)));
}

void CCamera::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    Camera()->SetOutputState(settings, OrIgnored(std::move(done)));
}

void CCamera::SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
    Camera()->SetOutputStateTelling(
        settings, done ? std::move(done) : [](const OutputOutcome&) {});
}

void CCamera::SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings,
                                 OutputDone done) {
    Camera()->SetOutputStateFrom(
        from, settings, done ? std::move(done) : [](const OutputOutcome&) {});
}

void CCamera::ClickOutput(size_t output, bool pulses, bool wasOn, OutputDone done) {
    Camera()->ClickOutput(
        output, pulses, wasOn, done ? std::move(done) : [](const OutputOutcome&) {});
}

void CCamera::SwitchOutputs(const optolink::OutputSwitch& states, WriteDone done) {
    Camera()->SwitchOutputs(states, [done = OrIgnored(std::move(done))](const OutputOutcome& outcome) {
        done(outcome.kind == OutputOutcome::Switched);
    });
}

void CCamera::SwitchOutputsTelling(const optolink::OutputSwitch& states, OutputDone done) {
    Camera()->SwitchOutputs(
        states, done ? std::move(done) : [](const OutputOutcome&) {});
}

void CCamera::SetDetectInfo(const std::vector<detect_info>& detections, WriteDone done) {
    Camera()->SetDetectInfo(detections, OrIgnored(std::move(done)));
}

// The takings are made and sent under one lock, so that the camera hears them in the order of their numbers.
uint64_t CCamera::PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) {
    if (!TakesHead(operation)) {
        Camera()->PTZControl(operation, argument, OrIgnored(std::move(done)));
        return 0;
    }
    return Take(operation, argument, std::move(done));
}

uint64_t CCamera::PTZCommandFor(PtzOperation operation, const QString& command, WriteDone done) {
    if (!TakesHead(operation)) {
        Camera()->PTZControl(PtzOperation::Custom, command, OrIgnored(std::move(done)));
        return 0;
    }
    return Take(PtzOperation::Custom, command, std::move(done), operation);
}

uint64_t CCamera::Take(PtzOperation operation, const PtzArgument& argument, WriteDone done,
                       std::optional<PtzOperation> standsFor) {
    const std::lock_guard lock(takings_->mutex);
    const uint64_t taking = ++takings_->last;
    takings_->underWay[taking] = std::exchange(takings_->doing, {taking});
    takings_->lastEndsBy = std::nullopt;
    const auto endsAfter = EndsAfterAnswer(standsFor.value_or(operation));
    Camera()->PTZControl(
        operation, argument,
        [takings = takings_, taking, endsAfter, done = OrIgnored(std::move(done))](bool taken) {
            takings->End(taking, taken, endsAfter);
            done(taken);
        });
    return taking;
}

uint64_t CCamera::StopMove(uint64_t taking, WriteDone done) {
    std::unique_lock lock(takings_->mutex);
    if (!takings_->doing.contains(taking)) {
        lock.unlock();
        if (done)
            done(false);
        return 0;
    }
    return PTZControl(PtzOperation::Stop, {}, std::move(done));
}

bool CCamera::HeadMayBeDoing(uint64_t taking) const {
    const std::lock_guard lock(takings_->mutex);
    return takings_->doing.contains(taking);
}

bool CCamera::IsLastTaking(uint64_t taking) const {
    const std::lock_guard lock(takings_->mutex);
    return takings_->last == taking;
}

bool CCamera::HasLastTakingEnded() const {
    const std::lock_guard lock(takings_->mutex);
    return takings_->last == 0 ||
           (takings_->lastEndsBy && std::chrono::steady_clock::now() >= *takings_->lastEndsBy);
}

// A taking that the camera failed may not have ended what came before it: until the next, the head may
// be doing either, and the stop of either may end it.
void CCamera::Takings::End(uint64_t taking, bool taken, std::optional<std::chrono::milliseconds> endsAfter) {
    const std::lock_guard lock(mutex);
    if (taking == last && endsAfter)
        lastEndsBy = std::chrono::steady_clock::now() + *endsAfter;
    const auto made = underWay.find(taking);
    if (made == underWay.end())
        return;
    const std::set<uint64_t> before = std::move(made->second);
    underWay.erase(made);
    if (taken)
        return;
    for (auto& [later, itsBefore] : underWay) {
        if (itsBefore.contains(taking))
            itsBefore.insert(before.begin(), before.end());
    }
    if (doing.contains(taking))
        doing.insert(before.begin(), before.end());
}

std::shared_ptr<CCameraImpl> CCamera::Camera() const {
    const CPemoAutoLock locked(&lock_);
    return camera_;
}

}  // namespace kelvo
