#include "core/video/camera/CCamera.h"

#include "core/video/camera/CCameraAttach.h"

namespace kelvo {
namespace {

WriteDone OrIgnored(WriteDone done) {
    return done ? std::move(done) : [](bool) {};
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

void CCamera::SwitchOutputs(const optolink::OutputSwitch& states, WriteDone done) {
    Camera()->SwitchOutputs(states, OrIgnored(std::move(done)));
}

void CCamera::SetDetectInfo(const std::vector<detect_info>& detections, WriteDone done) {
    Camera()->SetDetectInfo(detections, OrIgnored(std::move(done)));
}

void CCamera::PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) {
    if (TakesHead(operation))
        ++headTakings_;
    Camera()->PTZControl(operation, argument, OrIgnored(std::move(done)));
}

std::shared_ptr<CCameraImpl> CCamera::Camera() const {
    const CPemoAutoLock locked(&lock_);
    return camera_;
}

}  // namespace kelvo
