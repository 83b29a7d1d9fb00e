#pragma once

#include <QObject>
#include <functional>

#include "core/config/CameraSettings.h"
#include "core/config/PtzCommandSet.h"
#include "core/config/SystemSettings.h"
#include "core/platform/Status.h"

namespace kelvo {

// A recorder's settings. Readers get the values last known, at once and on any thread. A save is
// checked, applied, written and announced; it may end later, and it may fail.
class SettingsService : public QObject {
    Q_OBJECT

public:
    // Called once, on the GUI thread.
    using Done = std::function<void(const Status&)>;

    virtual std::shared_ptr<const system_configure> System() const = 0;
    virtual std::shared_ptr<const sys_camera_set> Camera(int channel) const = 0;
    // For PtzRouting.h. Empty where the program has no custom PTZ commands.
    virtual std::shared_ptr<const PtzCommandSet> PtzCommands() const {
        return std::make_shared<PtzCommandSet>();
    }

    // What the live windows change as they are used.
    virtual void SaveZoom(int channel, const DigitalZoom& zoom, Done done = {}) = 0;
    virtual void SaveSplitLayouts(const SplitLayoutList& layouts, Done done = {}) = 0;

signals:
    void SystemChanged();
    void CameraChanged(int channel);
};

}  // namespace kelvo
