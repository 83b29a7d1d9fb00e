#pragma once

#include <QThreadPool>

#include "core/local/settings/ChannelControl.h"
#include "core/local/settings/SystemControl.h"

namespace kelvo {

// The recorder's own settings. Saves are checked and written one after the other, off the GUI thread, and
// then applied and announced.
class LocalSettings : public SettingsService {
    Q_OBJECT

public:
    LocalSettings(SettingsStore& store, QString folder, CLogFileManager& logs);

    // Puts the stored system settings in force; a failure tells of a server that did not start.
    // Only the snapshots may be used before Start and after Stop, which waits for the writes and reads.
    Status Start(LocalLive& live, StorageSystem& storage, StreamingServer& server);
    void Stop();
    // Comes before Start.
    void SetWebServer(ServerSwitch webServer) { webServer_ = std::move(webServer); }

    std::shared_ptr<const system_configure> System() const override;
    std::shared_ptr<const sys_camera_set> Camera(int channel) const override {
        return store_.Camera(channel);
    }
    std::shared_ptr<const PtzCommandSet> PtzCommands() const override { return ptzCommands_.Get(); }

    void SaveZoom(int channel, const DigitalZoom& zoom, Done done = {}) override;
    void SaveSplitLayouts(const SplitLayoutList& layouts, Done done = {}) override;
    void SavePtzCommands(const PtzCommandSet& commands, Done done = {}) override;

    // A server or an autostart entry that cannot be changed stays as it was; the rest is saved, and the
    // save fails.
    void SaveSystem(SystemEdit edit, Done done) override;
    void PreviewSplitLayouts(const std::optional<SplitLayoutList>& layouts) override;

    ChannelSettings StoredChannel(int channel) const override { return channels_->Stored(channel); }
    Query QueryCamera(int channel, CapabilitiesAnswer answer) override;
    void PreviewChannel(int channel, const ChannelSettings& edited) override;
    void Reconnect(int channel, const ChannelSettings& edited) override;
    void RevertChannels() override { channels_->RevertAll(); }
    void SaveChannels(std::map<int, ChannelEdit> edits, Done done) override;
    void SaveDetections(std::map<int, DetectionsEdit> edits, Done done) override;

    void LoadFolders(FoldersAnswer answer) override;
    void MeasureFolders(std::vector<FolderInfo> folders, FoldersAnswer answer) override;
    void SaveStorage(StorageSettings storage, Done done) override;

    // The same saves for a remote client. They end in SystemReplaced or ChannelReplaced instead of the
    // signals below, and a channel that does not exist fails.
    void ApplyRemoteSystem(SystemEdit edit, Done done);
    void ApplyRemoteChannel(int channel, ChannelEdit edit, Done done);
    void ApplyRemoteDetections(std::map<int, ChannelDetections> channels, Done done);

    // Stores the record's output mode, interval and states, and then sends them to the camera; one that
    // cannot be stored changes nothing, and is logged. Written on the caller's thread, so that the clicks
    // that come after are judged against it. `carried` is told once every relay of the camera carries
    // them, or why not, as the system log is: a new mode or interval that the relays did not all take is
    // then undone.
    Status SetOutputs(int channel, const sys_camera_set& outputs, Done carried = {});
    // Notes the wanted states, and sends the camera `states`, to be switched as the camera's own modes
    // and times have them; `done` is told on the GUI thread how the switch ended, and where the camera did
    // not switch them, the states noted are those from before. No relay is switched on while the outputs'
    // modes are not known, as after the camera has started anew, until they have been read again: that
    // switch is logged and not sent.
    void SwitchOutputs(int channel, const std::array<bool, 4>& wanted, const optolink::OutputSwitch& states,
                       OutputDone done = {});
    ChannelControl::TakeRead BeginRead(int channel) { return channels_->BeginRead(channel); }
    bool IsSavingOutputs(int channel) const { return channels_->IsSavingOutputs(channel); }
    // Tells on the GUI thread whether the outputs are known, reading them first where they have not been
    // read since the camera's last news of them.
    void WhenOutputsKnown(int channel, std::function<void(bool known)> then) {
        channels_->WhenOutputsKnown(channel, std::move(then));
    }
    // Reads the outputs again from the camera, and then tells on the GUI thread whether that read is held.
    void ReadOutputsAgain(int channel, std::function<void(bool read)> then) {
        channels_->ReadOutputsAgain(channel, std::move(then));
    }
    // Runs `then` on the GUI thread when all saves called so far have been put in force.
    void AfterSaves(std::function<void()> then);

    using SavedSections = std::map<int, std::set<ChannelSection>>;

signals:
    // The operator has saved, and remote clients should refresh.
    void SystemSaved();
    void ChannelsSaved(const kelvo::LocalSettings::SavedSections& changed);
    void DetectionsSaved();

private:
    enum class Author { Operator, RemoteClient };

    void SaveSystemOf(Author author, SystemEdit edit, Done done);
    void SaveChannelsOf(Author author, std::map<int, ChannelEdit> edits, Done done);
    void SaveDetectionsOf(Author author, std::map<int, DetectionsEdit> channels, Done done);
    void RestoreSystem(const SystemControl::Failure& failure, Done done);

    // Runs `job` after all earlier ones, then `then` with its result on the GUI thread.
    template <class Job, class Then>
    void Queue(Job job, Then then);
    // `announce` runs on the GUI thread when `write` has succeeded. A failure is logged.
    void Save(std::function<Status()> write, std::function<void()> announce, Done done);

    SettingsStore& store_;
    const QString folder_;
    CLogFileManager& logs_;
    Snapshot<PtzCommandSet> ptzCommands_;
    Snapshot<std::optional<SplitLayoutList>> previewedLayouts_;
    ServerSwitch webServer_;

    StorageSystem* storage_ = nullptr;
    std::optional<SystemControl> system_;
    std::optional<ChannelControl> channels_;
    QThreadPool writer_;
};

}  // namespace kelvo
