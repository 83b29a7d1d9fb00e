#pragma once

#include "core/local/live/LocalLive.h"
#include "core/local/settings/CameraReader.h"

#include <QTimer>

namespace kelvo {

// Keeps each channel's camera and link in step with its settings, stored or previewed. SettingsService
// describes the operations. Stored and the two writes may run on any thread, the rest on the GUI's.
class ChannelControl {
public:
    struct Change {
        int channel;
        ChannelSettings before;
        ChannelSettings after;
    };

    // `announce` is told of each channel whose values in force have changed; `note` gets the lines for
    // the system log.
    ChannelControl(SettingsStore& store, LocalLive& live, std::function<void(int channel)> announce,
                   std::function<void(const QString& line)> note = {});

    ChannelSettings Stored(int channel) const;
    SettingsService::Query Query(int channel, SettingsService::CapabilitiesAnswer answer);
    // For a read of the camera that begins now. The result takes over what an edit fills in of the values
    // that cameras keep, unless the channel has changed meanwhile.
    using TakeRead = std::function<void(const SettingsService::ChannelEdit&)>;
    TakeRead BeginRead(int channel);

    void Preview(int channel, const ChannelSettings& edited);
    void Reconnect(int channel, const ChannelSettings& edited);
    void RevertAll();
    // Stores the outputs' mode, interval and states and writes them to the camera. `carried` is told on the
    // GUI thread once every relay carries them, or why not; then a new mode or interval is undone.
    Status SetOutputs(int channel, const sys_camera_set& outputs, SettingsService::Done carried = {},
                      bool isUndo = false);
    // Whether the outputs have been read since the camera's link opened and since the camera last told
    // news of them, as a relay's state.
    bool AreOutputsKnown(int channel) const;
    // Whether their modes have been read since the link opened or the camera started anew: until then a
    // relay may latch where the recorder holds it pulsing, or pulse where it latches.
    bool AreOutputModesKnown(int channel) const;
    // Whether a write of the outputs' mode is on its way to the camera: until it is answered, some relays
    // may have the mode before.
    bool IsSavingOutputs(int channel) const { return outputSavesUnderWay_.contains(channel); }
    // Reads them where they are not, and then tells, on the GUI thread, whether they are known.
    void WhenOutputsKnown(int channel, std::function<void(bool known)> then);
    // Reads the outputs from the camera, known or not, in a read that begins after this call, and then
    // tells on the GUI thread whether the record holds what that read found.
    void ReadOutputsAgain(int channel, std::function<void(bool read)> then);
    // `done` is told on the GUI thread how the switch ended. An output switched on is read again first, as
    // its relay may pulse by itself: it is then held at rest.
    void SwitchOutputs(int channel, const std::array<bool, 4>& wanted, const optolink::OutputSwitch& states,
                       OutputDone done = {});

    // A save has two steps: Write fills in `changes`, and PutInForce takes each of them.
    Status Write(const std::map<int, SettingsService::ChannelEdit>& edits, std::vector<Change>& changes);
    void PutInForce(const Change& change, SettingsService::Done carried = {});
    // Each edit is given the channel's detections as they are stored when its turn comes.
    Status WriteDetections(const std::map<int, SettingsService::DetectionsEdit>& edits);

private:
    // What only the camera stores.
    struct CameraMemory {
        MotionAreaSet motionAreas{};
        PresetNames presetNames;
    };

    bool Exists(int channel) const { return channel >= 0 && channel < store_.ChannelCount(); }
    ChannelSettings InForce(int channel) const;
    void SetPreview(int channel, const std::optional<ChannelSettings>& preview);
    void EndPreview(int channel, const ChannelSettings& from);
    void OpenLink(int channel);
    // The modes and states of the outputs as the camera has them. A state is one that the camera told or
    // this link wrote, or not known: never the one that the file or a link before held.
    void LearnOutputs(int channel);
    // Marks every output not known; whether one was known.
    bool ForgetOutputStates(int channel);
    // For each linked camera whose outputs were not read since its link opened, or that has started anew:
    // soon after a new round, and only every few looks again after a read that failed.
    void LookAtOutputs();
    // Holds the `touched` outputs of `wanted`, with the camera's word for those in it that are on, unless
    // the mode is no longer `mode`; then calls `then`.
    void ReadBackOn(int channel, const std::array<bool, 4>& wanted, const std::array<bool, 4>& touched,
                    int mode, std::function<void()> then);
    void TakeOver(int channel, const ChannelSettings& read);
    void WriteOutputs(int channel, const sys_camera_set& before, const sys_camera_set& sent,
                      SettingsService::Done carried, bool isUndo = false);
    Status WriteCameras(const std::vector<Change>& changes, ChannelSettings Change::*side);

    SettingsStore& store_;
    LocalLive& live_;
    const std::function<void(int)> announce_;
    const std::function<void(const QString&)> note_;
    std::map<int, int> outputSavesUnderWay_;  // by channel, the writes of the outputs' mode on their way
    std::vector<Snapshot<CameraMemory>> memories_;
    std::map<int, ChannelSettings> previews_;
    CameraReader reader_;
    // Per channel: the camera's outputs round of the last read of them that succeeded since the link
    // opened, of the last one begun, and whether a read is under way.
    std::vector<std::optional<uint32_t>> outputsRead_;
    std::vector<std::optional<uint32_t>> outputModesRead_;  // the modes round of that read
    std::vector<std::optional<uint32_t>> outputsTried_;     // the round of the last read begun
    std::vector<bool> outputsReading_;
    // Per channel, whether the poll has seen its link open since it was last lost: until then, what the
    // look reads would be forgotten as soon as the poll sees it.
    std::vector<bool> linkOpened_;
    std::vector<std::vector<std::function<void(bool known)>>>
        outputsAwaited_;                                                     // until the read under way ends
    std::vector<std::vector<std::function<void(bool read)>>> outputsAsked_;  // until the next read ends
    QTimer outputsLook_;
    unsigned looks_ = 0;
};

}  // namespace kelvo
