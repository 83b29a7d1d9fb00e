#pragma once

#include <QObject>
#include <functional>

#include "core/config/CameraSettings.h"
#include "core/config/PtzCommandSet.h"
#include "core/config/SystemSettings.h"
#include "core/platform/Status.h"
#include "core/site/ChannelSettings.h"
#include "core/site/StorageSettings.h"

namespace kelvo {

// A recorder's settings. The snapshots are the values in force, previews included; any thread may ask
// for them. All else belongs to the GUI thread. A save is checked, applied, written and announced; like a
// load it may end later, and it may fail. Saves run in the order of their calls.
// What is not overridden behaves as for a copy of recordings: nothing to load, and no save succeeds.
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

    // An edit is given the stored values when its save's turn comes, so that it undoes no other save.
    // It may run on another thread, and holds copies of all that it needs.
    using SystemEdit = std::function<void(system_configure&)>;
    using ChannelEdit = std::function<void(ChannelSettings&)>;
    using DetectionsEdit = std::function<void(ChannelDetections&)>;

    // Brings System() up to date.
    virtual void LoadSystem(Done done);
    virtual void SaveSystem(SystemEdit edit, Done done);
    // Puts unsaved layouts and tours in force until the next SaveSystem; nothing: the stored ones.
    virtual void PreviewSplitLayouts(const std::optional<SplitLayoutList>& /*layouts*/) {}

    // As stored, without previews, and with what the camera last told of itself.
    virtual ChannelSettings StoredChannel(int channel) const;
    // Brings StoredChannel up to date, without asking the camera.
    virtual void LoadChannel(int channel, Done done);
    // Reads the camera as soon as it is connected, brings StoredChannel up to date (but for values under
    // preview) and answers, once. There is no answer after the query has been let go.
    using Query = std::shared_ptr<void>;
    using CapabilitiesAnswer = std::function<void(const CameraCapabilities&)>;
    [[nodiscard]] virtual Query QueryCamera(int channel, CapabilitiesAnswer answer);

    // Puts the fields::Previewed of `edited` in force, in the panes and in the camera. Presets are stored
    // and removed through the CCamera; their names are only noted here, so that they can be put back.
    virtual void PreviewChannel(int /*channel*/, const ChannelSettings& /*edited*/) {}
    // The same with the fields::Connection too, over a new link. It does not wait for the link.
    virtual void Reconnect(int /*channel*/, const ChannelSettings& /*edited*/) {}
    // Ends all channels' previews: panes, cameras and links are as stored again.
    virtual void RevertChannels() {}
    // The camera set-up opens or closes: which channels are switched on may have changed elsewhere.
    virtual void RefreshChannelSwitches() {}
    // Stores the channels as PreparedForSave says, all or none, and ends their previews.
    virtual void SaveChannels(std::map<int, ChannelEdit> edits, Done done);
    // By channel, each edit given the channel's detections as stored. What runs in a camera is set
    // through its CCamera.
    virtual void SaveDetections(std::map<int, DetectionsEdit> edits, Done done);
    virtual void SavePtzCommands(const PtzCommandSet& commands, Done done);

    // Nothing when the list could not be had.
    using FoldersAnswer = std::function<void(const std::optional<std::vector<FolderInfo>>&)>;
    virtual void LoadFolders(FoldersAnswer answer);
    // The same folders with their present `free` and `used`, whether or not they are in use yet.
    virtual void MeasureFolders(std::vector<FolderInfo> folders, FoldersAnswer answer);
    virtual void SaveStorage(StorageSettings storage, Done done);

signals:
    // The values in force have changed, by a save, a preview or a revert.
    void SystemChanged();
    void CameraChanged(int channel);
    // Somebody else has saved: an open set-up window drops its edits.
    void SystemReplaced();
    void ChannelReplaced(int channel);
};

}  // namespace kelvo
