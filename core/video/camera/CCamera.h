#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/foundation/Locks.h"
#include "core/video/camera/CCameraImpl.h"

namespace kelvo {

// Makes the camera of a channel that is not attached; null when the channel has none.
using CameraFactory = std::function<std::shared_ptr<CCameraImpl>(const sys_camera_set&, int channel)>;

// The camera of one channel, whether it is on the network, behind a remote recorder or absent.
// Any thread may call anything, and a call that waits for the camera holds up no other.
class CCamera {
public:
    CCamera(CameraFactory factory, const sys_camera_set& settings, int channel);
    ~CCamera();

    // Closes the link, then starts anew with a copy of `settings`.
    void Recreate(const sys_camera_set& settings, int channel);
    void Disconnect() { Camera()->Disconnect(); }

    bool HasImplementation() const;
    bool IsConnected() const { return Camera()->IsConnected(); }
    LinkStatus GetLinkStatus() const { return Camera()->GetLinkStatus(); }
    std::optional<LinkFailure> LastLinkFailure() const { return Camera()->LastLinkFailure(); }
    void TellEventsAgain() const { Camera()->TellEventsAgain(); }
    // The camera answers, but its events have not come for a while.
    bool EventsStopped() const { return Camera()->EventsStopped(); }

    // The bit of the protocol in use (see PtzProtocolOfBit); 0 without PTZ.
    uint32_t SupportsPTZ() const { return Camera()->SupportsPTZ(); }
    // The keys that the head serves: those of its protocol's row, less what the camera is known to lack.
    PtzProtocol PtzKeys() const { return Camera()->PtzKeys(); }
    // The channel count of a DVR behind the link; 0 for a plain camera.
    int SupportsDVR() const { return Camera()->SupportsDVR(); }
    // Whether the device plays recordings of its own.
    bool QueryCapability3() const { return Camera()->QueryCapability3(); }
    // Whether the camera takes custom PTZ commands.
    bool QueryCapability5() const { return Camera()->QueryCapability5(); }
    // Whether the head moves while a direction is held, and stops when told, whatever its protocol.
    bool HoldsMoves() const { return Camera()->HoldsMoves(); }
    bool SupportsAudioOut() const { return Camera()->SupportsAudioOut(); }
    int GetInputCount() const { return Camera()->GetInputCount(); }
    int GetOutputCount() const { return Camera()->GetOutputCount(); }
    // Where the counts are those that a recorder told, asks it for them again; they come later.
    void AskCountsAgain() const { Camera()->AskCountsAgain(); }
    // Grows with each news of the camera's outputs: they are to be read again.
    uint32_t OutputsRound() const { return Camera()->OutputsRound(); }
    // Grows each time the camera may have set its outputs anew by itself: their modes are to be read again.
    uint32_t OutputModesRound() const { return Camera()->OutputModesRound(); }

    // Reads wait for the camera and see the writes made before them. These five are false only
    // without a camera: when it does not answer they leave the values named here.

    // Resolution, VideoFormat, FrameRate and CompressionR; else -1 each.
    bool GetVideoSettings(sys_camera_set& settings) { return Camera()->GetVideoSettings(settings); }
    // Brightness, Contrast, Saturation and Hue; else unchanged.
    bool GetImageAdjust(sys_camera_set& settings) { return Camera()->GetImageAdjust(settings); }
    // AutoShutter, BackLight, AutoGain and Flickerless; else unchanged.
    bool GetCCDOptions(sys_camera_set& settings) { return Camera()->GetCCDOptions(settings); }
    // Else empty areas of sensitivity 5.
    bool GetMotionAreas(MotionAreaSet& areas) { return Camera()->GetMotionAreas(areas); }
    // PTZProtocol, DeviceID, BaudRate, Speed and AlarmPointPreset; else zeros and no presets.
    bool GetPTZSettings(sys_camera_set& settings, PresetNames& presets) {
        return Camera()->GetPTZSettings(settings, presets);
    }
    // OutputMode, OutputInterval and OutputState. False, and unchanged, when they could not be read:
    // then nothing may be written from them, nor taken for how the camera's outputs switch.
    bool GetOutputState(sys_camera_set& settings) { return Camera()->GetOutputState(settings); }
    // The same, as far as it is known: `unknown` names the outputs whose state has not been confirmed
    // since a switch of them went out, which are to be shown so. Their states are those last asked for.
    bool GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) {
        return Camera()->GetConfirmedOutputState(settings, unknown);
    }
    // The same, for a click: where the far end judges each click against what it last told, that, once
    // no read of them is on its way, without a read of its own that would hold every click back.
    bool GetOutputStateForClick(sys_camera_set& settings, OutputSet& unknown,
                                CCameraImpl::ClickedAt clickedAt = {}) {
        return Camera()->GetOutputStateForClick(settings, unknown, clickedAt);
    }
    // A click whose states GetOutputStateForClick gave, and which sends nothing: what it held for its
    // block is let go at once, not at the end of the click's wait.
    void ForgoOutputClick() { Camera()->ForgoOutputClick(); }
    OutputSet UnknownOutputs() const { return Camera()->UnknownOutputs(); }
    // The same, as the far end told them last on its link of the moment, without a wait: false where it
    // has told nothing there, or where every read waits for the camera.
    bool GetToldOutputState(sys_camera_set& settings, OutputSet& unknown) {
        return Camera()->GetToldOutputState(settings, unknown);
    }

    // The detections that run in the camera; none when it does not answer.
    std::vector<detect_info> GetDetectInfo() { return Camera()->GetDetectInfo(); }
    std::optional<RemoteDiskInfo> GetRemoteDiskInfo() { return Camera()->GetRemoteDiskInfo(); }
    // The events on disk 0 or 1.
    std::optional<std::vector<Cgi_EventInfo>> SelectRemoteDisk(int index) {
        return Camera()->SelectRemoteDisk(index);
    }
    std::optional<CardFileSet> GetSDFileList() { return Camera()->GetSDFileList(); }
    // `name` is as in "20101201/101500m.avi" or "20101201/101500a/101500_1.jpg".
    std::optional<QByteArray> DownloadSDFile(const QString& name) { return Camera()->DownloadSDFile(name); }

    // What the last reads found. The settings record holds positions in these lists.
    QStringList GetResolutionList() const { return Camera()->GetResolutionList(); }
    QStringList GetQualityList() const { return Camera()->GetQualityList(); }
    QStringList GetVideoFormatList() const { return Camera()->GetVideoFormatList(); }
    QStringList GetFrameRateList() const { return Camera()->GetFrameRateList(); }
    QStringList GetPTZProtocolList() const { return Camera()->GetPTZProtocolList(); }
    int GetMotionAreaCount() const { return Camera()->GetMotionAreaCount(); }
    SensitivityInfo GetSensitivityInfo() const { return Camera()->GetSensitivityInfo(); }

    // Writes return at once and reach the camera in order.
    void ApplyVideoSettings(const sys_camera_set& settings, WriteDone done = {});
    // Brightness, Contrast, Saturation and Hue.
    void SetImageAdjust(const sys_camera_set& settings, WriteDone done = {});
    // AutoShutter, BackLight, AutoGain and Flickerless.
    void SetCCDOptions(const sys_camera_set& settings, WriteDone done = {});
    void SetMotionAreas(const MotionAreaSet& areas, WriteDone done = {});
    void SetOutputState(const sys_camera_set& settings, WriteDone done = {});
    // The same, for a click on an output: it tells how the switch ended.
    void SetOutputStateTelling(const sys_camera_set& settings, OutputDone done);
    // The same, for a click made from `from`, the states that GetOutputStateForClick gave: where the far
    // end judges a click against what it told, the click goes only while that is still `from`, and is
    // held back otherwise.
    void SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings, OutputDone done);
    // Whether a click may name what it does, and such a click (see CCameraImpl).
    bool NamesClicks() const { return Camera()->NamesClicks(); }
    void ClickOutput(size_t output, bool pulses, bool wasOn, OutputDone done);
    // Switches outputs as the camera's own modes and times have them, and leaves those.
    void SwitchOutputs(const optolink::OutputSwitch& states, WriteDone done = {});
    // The same, telling how the switch ended.
    void SwitchOutputsTelling(const optolink::OutputSwitch& states, OutputDone done);
    // Taken when the camera took every one.
    void SetDetectInfo(const std::vector<detect_info>& detections, WriteDone done = {});
    // An operation that lacks its argument is not sent. One that takes the head (TakesHead), from whoever
    // sends it, returns the taking that it makes, which ends every one before it; 0 for the others. One
    // that the camera fails may have been carried out or not: then the head may be doing either.
    uint64_t PTZControl(PtzOperation operation, const PtzArgument& argument = {}, WriteDone done = {});
    // A command of the camera's own PTZ protocol that stands for `operation`: it takes the head as that
    // would, and returns the same.
    uint64_t PTZCommandFor(PtzOperation operation, const QString& command, WriteDone done = {});
    // Stops the head while it may be doing what `taking` began, and returns the stop's own taking; else
    // sends nothing, and is 0: whoever took the head since holds it now, and only their stop ends their
    // move.
    uint64_t StopMove(uint64_t taking, WriteDone done = {});
    bool HeadMayBeDoing(uint64_t taking) const;
    // Whether nothing has taken the head since `taking`.
    bool IsLastTaking(uint64_t taking) const;
    // Whether what last took the head has ended, by its own end or its stop, as far as the recorder can
    // tell: once the camera has answered it, and a move that bounds itself has run out.
    bool HasLastTakingEnded() const;
    void SendDVRKey(DvrKey key, FileTime playFrom = {}) { Camera()->SendDVRKey(key, playFrom); }

    // Whether audio frames come, by RecAudio.
    void SetAudioEnable(const sys_camera_set& settings) { Camera()->SetAudioEnable(settings); }
    // Talk-back, in the format of the camera's own sound. Negative when the camera refuses.
    int EnableTwoWayAudio(bool on) { return Camera()->EnableTwoWayAudio(on); }
    int SendAudioOut(Bytes block) { return Camera()->SendAudioOut(block); }

private:
    // Never null, and alive for as long as the caller holds it.
    std::shared_ptr<CCameraImpl> Camera() const;
    uint64_t Take(PtzOperation operation, const PtzArgument& argument, WriteDone done,
                  std::optional<PtzOperation> standsFor = std::nullopt);

    const CameraFactory factory_;
    const std::shared_ptr<CCameraImpl> absent_ = std::make_shared<CCameraImpl>();
    CPemoCriticalSection recreateLock_;
    mutable CPemoCriticalSection lock_;
    std::shared_ptr<CCameraImpl> camera_ = absent_;
    // The head's takings; shared with the answers of the camera, which may come after this is gone.
    struct Takings {
        void End(uint64_t taking, bool taken, std::optional<std::chrono::milliseconds> endsAfter);

        std::recursive_mutex mutex;  // also held while a taking is sent
        uint64_t last = 0;
        // When the last has ended, once the camera has answered it; none for one that goes on until stopped.
        std::optional<std::chrono::steady_clock::time_point> lastEndsBy;
        std::set<uint64_t> doing;  // what the head may be doing
        // Until the camera has answered: what the head may have been doing before each.
        std::map<uint64_t, std::set<uint64_t>> underWay;
    };
    const std::shared_ptr<Takings> takings_ = std::make_shared<Takings>();
};

}  // namespace kelvo
