#pragma once

#include <QSize>

#include "core/foundation/LogFileManager.h"
#include "core/remote/commands/CameraClient.h"
#include "core/remote/commands/SystemClient.h"

namespace kelvo::VORN_NET {

// The system settings that the client shows while no recorder has told its own.
system_configure ClientDefaults(int monitorCount);

// The settings of the recorder that the client is logged in to. Loads and saves are requests; what the
// recorder answers or pushes is kept here and announced. Until a recorder has answered, and again after
// each Disconnect, the values are the client's defaults, so nothing of one recorder is shown for, or
// saved to, the next. A save ends when the recorder has acknowledged every block it sent, and fails
// while there is no connection or when an answer is missing. Any thread may ask for the snapshots; the
// rest belongs to the GUI thread.
class RemoteSettings : public SettingsService {
    Q_OBJECT

public:
    // `monitorCount` is this machine's.
    explicit RemoteSettings(CClientControl& control, int monitorCount = 1);
    ~RemoteSettings() override;

    std::shared_ptr<const system_configure> System() const override;
    std::shared_ptr<const sys_camera_set> Camera(int channel) const override;

    // The split layouts and tours are the client's own, kept in `folder`'s ScreenSplitSet.ini for a live
    // area of this size. They are read again for each channel count. Without this call there are none.
    Status UseLayoutFile(const QString& folder, QSize liveArea);

    // From then on each successful system save switches the client's own logs as the recorder's.
    void UseLogs(CLogFileManager& logs) { logs_ = &logs; }

    // The zoom travels in no request: it stays in the client until the next connection.
    void SaveZoom(int channel, const DigitalZoom& zoom, Done done = {}) override;
    // Nothing of the layouts is sent.
    void SaveSplitLayouts(const SplitLayoutList& layouts, Done done = {}) override;

    // Asks for all system blocks. A save sends only the blocks that the edit has changed, after it has
    // read them afresh, so that what this client never received is never overwritten.
    void LoadSystem(Done done) override;
    void SaveSystem(SystemEdit edit, Done done) override;
    void PreviewSplitLayouts(const std::optional<SplitLayoutList>& layouts) override;

    ChannelSettings StoredChannel(int channel) const override;
    // Reads the channel's general block and schedule.
    void LoadChannel(int channel, Done done) override;
    // The recorder asks its camera; the answer comes once all of the camera's lists have.
    [[nodiscard]] Query QueryCamera(int channel, CapabilitiesAnswer answer) override;

    // Previews stay in this client, where its panes show them, but for what the camera's head keeps: an
    // alarm point's preset is sent at once, and a revert sends the stored presets back.
    void PreviewChannel(int channel, const ChannelSettings& edited) override;
    // Sends the edited link with "SetReConnectCh": the recorder stores it and opens it at once. Until
    // the channel is saved, StoredChannel keeps the link before, and a revert sends that back.
    void Reconnect(int channel, const ChannelSettings& edited) override;
    // Asks the recorder once which channels are switched on.
    void RefreshChannelSwitches() override { cameras_.PollCameraEnable(false); }
    void RevertChannels() override;
    // One request for each block of each channel that has changed, all at once, without waiting for each
    // other's answers. The save fails when any block got no acknowledgement or a channel was refused, and
    // then names the pages and their channels; what was acknowledged stays saved.
    void SaveChannels(std::map<int, ChannelEdit> edits, Done done) override;
    void SaveDetections(std::map<int, DetectionsEdit> edits, Done done) override;
    void LoadDetections(Done done) override;

    // The folders as the recorder last measured them, and its days to keep; there is nothing to measure
    // from here.
    void LoadFolders(FoldersAnswer answer) override;
    void MeasureFolders(std::vector<FolderInfo> folders, FoldersAnswer answer) override;
    // Only the days to keep travel; the folders are the recorder's to change. Nothing travels while the
    // last read of the days has gone unanswered.
    void SaveStorage(StorageSettings storage, Done done) override;

    // For the windows that need more of the recorder than a SettingsService gives.
    SystemClient& Systems() { return system_; }
    CameraClient& Cameras() { return cameras_; }

private:
    class Previews;

    void SendLink(int channel, const sys_camera_set& link);
    void SendHeadChanges(int channel, const ChannelSettings& from, const ChannelSettings& to);
    Status ReadLayouts();
    Status WriteLayouts(const SplitLayoutList& layouts);

    CClientControl& control_;
    SystemClient system_;
    CameraClient cameras_;
    std::unique_ptr<Previews> previews_;
    std::map<int, sys_camera_set> linkedBefore_;  // by channel, the link before the first Reconnect
    CLogFileManager* logs_ = nullptr;
    QString layoutFolder_;
    QSize liveArea_;
    bool areDaysRead_ = true;  // false while the days last asked for have not come
};

}  // namespace kelvo::VORN_NET
