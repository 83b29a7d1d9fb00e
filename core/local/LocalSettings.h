#pragma once

#include <QThreadPool>

#include "core/config/SettingsStore.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// The recorder's own settings. Saves are written one after the other, off the GUI thread, and then
// announced; the services follow the announcements.
class LocalSettings : public SettingsService {
    Q_OBJECT

public:
    LocalSettings(SettingsStore& store, QString folder, CLogFileManager& logs);

    std::shared_ptr<const system_configure> System() const override { return store_.System(); }
    std::shared_ptr<const sys_camera_set> Camera(int channel) const override {
        return store_.Camera(channel);
    }
    std::shared_ptr<const PtzCommandSet> PtzCommands() const override { return ptzCommands_.Get(); }

    void SaveZoom(int channel, const DigitalZoom& zoom, Done done = {}) override;
    void SaveSplitLayouts(const SplitLayoutList& layouts, Done done = {}) override;
    void SavePtzCommands(const PtzCommandSet& commands, Done done = {});

private:
    // `announce` runs on the GUI thread when `write` has succeeded. A failure is logged.
    void Save(std::function<Status()> write, std::function<void()> announce, Done done);

    SettingsStore& store_;
    const QString folder_;
    CLogFileManager& logs_;
    Snapshot<PtzCommandSet> ptzCommands_;
    QThreadPool writer_;
};

}  // namespace kelvo
