#include "core/video/camera/CameraLink.h"

namespace kelvo {
namespace {

constexpr auto kLastWritesLimit = 500ms;

}  // namespace

CameraLink::CameraLink(std::unique_ptr<optolink::Driver> driver, const optolink::LinkOptions& options)
    : writeLimit_(options.setTimeout), driver_(std::move(driver)) {}

void CameraLink::Close() {
    const std::lock_guard closing(closing_);
    if (!driver_)
        return;
    isClosing_ = true;
    requests_.Flush(kLastWritesLimit);
    driver_->Interrupt();
    // The write under way ends with the interruption; what it calls back into may go after this.
    requests_.Close();

    // Destroyed outside the lock: its last frames may make their handler ask for the camera.
    std::unique_ptr<optolink::Driver> closed;
    const std::lock_guard lock(driverMutex_);
    closed.swap(driver_);
}

}  // namespace kelvo
