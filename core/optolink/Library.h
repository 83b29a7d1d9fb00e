#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "core/optolink/Endpoint.h"
#include "core/optolink/LinkContext.h"

namespace kelvo::optolink {

class SimulatedCamera;

// Opens links to cameras. A program has one, which outlives them. Any thread may call it.
class Library {
public:
    // `folder` is the program's: it holds the options file and the motion areas.
    explicit Library(const QString& folder, const Clock& clock = SystemClock());
    ~Library();

    // Never waits for the camera. Null when the address has none of the known forms.
    std::unique_ptr<Driver> Open(const Endpoint& endpoint, int channel, FrameHandler handler);
    // For the end of the program: all links stop at once, so that closing them one by one is quick.
    void CloseAll() { closing_.request_stop(); }
    std::stop_token Closing() const { return closing_.get_token(); }

    // The simulated camera that a channel was last opened with, or null. Like a real one it keeps
    // its state while links come and go; another address gives a new camera.
    std::shared_ptr<SimulatedCamera> Simulated(int channel) const;

    const LinkOptions& Options() const { return options_; }

private:
    std::shared_ptr<SimulatedCamera> SimulatedAt(const QString& address, int channel);

    const Clock& clock_;
    const LinkOptions options_;
    MotionAreaFile motionAreas_;
    std::stop_source closing_;
    LoginPaces logins_;

    mutable std::mutex mutex_;
    std::map<int, std::pair<QString, std::shared_ptr<SimulatedCamera>>> simulated_;
};

}  // namespace kelvo::optolink
