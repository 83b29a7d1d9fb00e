#pragma once

#include "core/optolink/Library.h"
#include "core/video/camera/CCamera.h"
#include "core/video/camera/CameraChoices.h"
#include "core/video/camera/CameraLink.h"

namespace kelvo {

// Told, on a thread of the camera's, of a PTZ operation that a linked camera did not take.
using PtzRefused = std::function<void(int channel, PtzOperation operation)>;
// Told, on a thread of the camera's, of a switch of the outputs that the camera refused: what it was, as
// in "the switch of output 2", and the camera's reason.
using OutputsRefused = std::function<void(int channel, const QString& what, const QString& reason)>;
// Told, on a thread of the camera's, of outputs that a write latched as `states`, in on and off mode.
using OutputsWritten = std::function<void(int channel, const std::array<bool, 4>& states)>;

// For the recorder's CCamera objects: a CCameraMpeg4 for every channel that has an address.
// `library` must outlive them.
CameraFactory NetworkCameras(optolink::Library& library, optolink::FrameHandler handler,
                             PtzRefused refused = {}, OutputsRefused outputsRefused = {},
                             OutputsWritten outputsWritten = {});

// A network camera, of any video format, reached through the camera library.
class CCameraMpeg4 : public CCameraImpl {
public:
    // Opens the link when the camera is enabled, its address and port are valid and `channel` is not -1.
    CCameraMpeg4(optolink::Library& library, optolink::FrameHandler handler, const sys_camera_set& settings,
                 int channel, PtzRefused refused = {}, OutputsRefused outputsRefused = {},
                 OutputsWritten outputsWritten = {});

    void Disconnect() override { link_.Close(); }
    bool IsConnected() override { return kelvo::IsConnected(GetLinkStatus()); }
    LinkStatus GetLinkStatus() override;
    std::optional<LinkFailure> LastLinkFailure() override {
        return link_.Ask(&optolink::Driver::LastFailure);
    }
    void TellEventsAgain() override { link_.Ask(&optolink::Driver::TellEventsAgain); }
    bool EventsStopped() override { return Capabilities().eventsStopped; }

    uint32_t SupportsPTZ() override { return Capabilities().ptzProtocol; }
    PtzProtocol PtzKeys() override;
    int SupportsDVR() override { return Capabilities().dvrChannels; }
    bool QueryCapability3() override { return Capabilities().ownPlayback; }
    bool QueryCapability5() override { return Capabilities().customPtz; }
    bool HoldsMoves() override { return Capabilities().heldMoves; }
    bool SupportsAudioOut() override { return Capabilities().audioOut; }
    int GetInputCount() override { return Capabilities().inputs; }
    int GetOutputCount() override { return Capabilities().outputs; }
    uint32_t OutputsRound() override { return Capabilities().outputsRound; }
    uint32_t OutputModesRound() override { return Capabilities().outputsModesRound; }

    bool GetVideoSettings(sys_camera_set& settings) override;
    bool GetImageAdjust(sys_camera_set& settings) override;
    bool GetCCDOptions(sys_camera_set& settings) override;
    bool GetMotionAreas(MotionAreaSet& areas) override;
    bool GetPTZSettings(sys_camera_set& settings, PresetNames& presets) override;
    bool GetOutputState(sys_camera_set& settings) override;
    std::vector<detect_info> GetDetectInfo() override;
    std::optional<RemoteDiskInfo> GetRemoteDiskInfo() override;
    std::optional<std::vector<Cgi_EventInfo>> SelectRemoteDisk(int index) override;
    std::optional<CardFileSet> GetSDFileList() override;
    std::optional<QByteArray> DownloadSDFile(const QString& name) override;

    QStringList GetResolutionList() override { return Recall(video_).sizes.Names(); }
    QStringList GetQualityList() override { return Recall(video_).qualities.Names(); }
    QStringList GetVideoFormatList() override { return Recall(video_).formats.Names(); }
    QStringList GetFrameRateList() override { return Recall(video_).frameRates; }
    QStringList GetPTZProtocolList() override { return Recall(protocols_).Names(); }
    int GetMotionAreaCount() override { return Recall(motionLimits_).areaCount; }
    SensitivityInfo GetSensitivityInfo() override { return Recall(motionLimits_); }

    void ApplyVideoSettings(const sys_camera_set& settings, WriteDone done) override;
    void SetImageAdjust(const sys_camera_set& settings, WriteDone done) override;
    void SetCCDOptions(const sys_camera_set& settings, WriteDone done) override;
    void SetMotionAreas(const MotionAreaSet& areas, WriteDone done) override;
    void SetOutputState(const sys_camera_set& settings, WriteDone done) override;
    void SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) override;
    // A click, on the outputs as `from` read them: each relay keeps its own mode and time.
    void SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings,
                            OutputDone done) override;
    void SwitchOutputs(const optolink::OutputSwitch& states, OutputDone done) override;
    void SetDetectInfo(const std::vector<detect_info>& detections, WriteDone done) override;
    void PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) override;
    void SendDVRKey(DvrKey key, FileTime playFrom) override;

    void SetAudioEnable(const sys_camera_set& settings) override;
    int EnableTwoWayAudio(bool on) override;
    int SendAudioOut(Bytes block) override;

private:
    void WriteOutputs(const sys_camera_set& settings, bool isClick, OutputDone done);
    optolink::Capabilities Capabilities() { return link_.Ask(&optolink::Driver::GetCapabilities); }

    // What the last reads found is reached only through these two.
    template <class T>
    T Recall(const T& member) {
        const CPemoAutoLock locked(&lock_);
        return member;
    }
    template <class T>
    void Remember(T& member, const T& value) {
        const CPemoAutoLock locked(&lock_);
        member = value;
    }

    const int channel_;
    // A write of the outputs that tells `done`, and the refusals' listener, how it ended.
    CameraLink::WriteTold OutputsTold(const QString& what, OutputDone done) const;
    // "the switch of output 2", "the switch of outputs 1, 3"
    static QString SwitchText(const std::vector<size_t>& outputs);

    const std::stop_token libraryClosing_;
    const PtzRefused refused_;
    const OutputsRefused outputsRefused_;
    const OutputsWritten outputsWritten_;
    CPemoCriticalSection lock_;
    VideoChoices video_;
    ProtocolChoices protocols_;
    SensitivityInfo motionLimits_;
    // The states that the camera last told, or that a write it took left; none while a write is under way,
    // or after one that it did not take.
    std::optional<std::array<bool, 4>> outputStates_;
    CameraLink link_;
};

}  // namespace kelvo
