#pragma once

#include <QStringList>
#include <bitset>
#include <chrono>
#include <functional>
#include <variant>

#include "core/config/CameraSettings.h"
#include "core/optolink/Requests.h"

namespace kelvo {

// The name of a preset that is not set. One that is set reads "<number>:<name>".
inline constexpr char kUnsetPreset[] = "not available.";
// The one entry of a list without choices.
inline constexpr char kNoChoice[] = "-----";

using PresetNames = std::array<QString, kPresetSlots>;

// The serial line of a PTZ head, as in the settings record.
struct PtzLine {
    int protocol = 0;  // position in the camera's protocol list
    int deviceId = 0;
    int baudRate = 0;
    int speed = 0;

    static PtzLine Of(const sys_camera_set& settings) {
        return {settings.PTZProtocol, settings.DeviceID, settings.BaudRate, settings.Speed};
    }
};

struct AlarmPreset {
    int alarmPoint = 0;
    int preset = 0;
};

// int:     AutoTour, SelectProtocol (list position), SetDeviceId, SetBaudRate, SetSpeed, GoToPreset
// QString: SetPreset ("12:Door"), RemovePreset ("12" or "12:Door"), Custom ("FF 01 0A")
// The three records belong to ApplySettings, CentreOn and SetAlarmPreset.
using PtzArgument = std::variant<std::monostate, int, QString, PtzLine, PaneClick, AlarmPreset>;

// Tells, once and on any thread, whether the camera took a write. It must not wait for the camera.
using WriteDone = std::function<void(bool taken)>;

// How a switch of the outputs ended, as far as it can be told.
struct OutputOutcome {
    enum Kind {
        Switched,
        NotSent,       // it went nowhere: the outputs are as they were
        HeldBack,      // the same, as the answer to a request before it is overdue
        NotConfirmed,  // it went out, and may or may not have been carried out
        Refused,       // the camera said no: the outputs are as they were
        NotMade,       // the far end said that it did not carry it out: the outputs are as they were
    };
    Kind kind = NotSent;
    QString reason;  // the camera's, when it refused
    // The outputs as the far end holds them after the click, where it told them.
    std::optional<sys_camera_set> outputs;
};
// The same as WriteDone, with the outcome.
using OutputDone = std::function<void(const OutputOutcome& outcome)>;
using OutputSet = std::bitset<sys_camera_set::kOutputCount>;

// What stands behind a CCamera, which documents the operations. Several threads call it at once.
// The answers given here are those of a channel without a camera.
class CCameraImpl {
public:
    virtual ~CCameraImpl() = default;

    virtual void Disconnect() {}
    virtual bool IsConnected() { return false; }
    virtual LinkStatus GetLinkStatus() { return LinkStatus::NoLink; }
    // Why the link's last attempt failed, where the camera library can tell.
    virtual std::optional<LinkFailure> LastLinkFailure() { return {}; }
    // The recorder has ended the channel's events as its picture was lost, and the link is back: the
    // camera's events that are still on are told on once more.
    virtual void TellEventsAgain() {}
    virtual bool EventsStopped() { return false; }

    virtual uint32_t SupportsPTZ() { return 0; }
    virtual PtzProtocol PtzKeys() { return PtzProtocolOfBit(SupportsPTZ()); }
    virtual int SupportsDVR() { return 0; }
    virtual bool QueryCapability3() { return false; }
    virtual bool QueryCapability5() { return false; }
    virtual bool HoldsMoves() { return false; }
    virtual bool SupportsAudioOut() { return false; }
    virtual int GetInputCount() { return 0; }
    virtual int GetOutputCount() { return 0; }
    // Where the counts above come from a far end that told them once, asks it for them again.
    virtual void AskCountsAgain() {}
    virtual uint32_t OutputsRound() { return 0; }
    virtual uint32_t OutputModesRound() { return 0; }

    virtual bool GetVideoSettings(sys_camera_set&) { return false; }
    virtual bool GetImageAdjust(sys_camera_set&) { return false; }
    virtual bool GetCCDOptions(sys_camera_set&) { return false; }
    virtual bool GetMotionAreas(MotionAreaSet&) { return false; }
    virtual bool GetPTZSettings(sys_camera_set&, PresetNames&) { return false; }
    virtual bool GetOutputState(sys_camera_set&) { return false; }
    virtual bool GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) {
        unknown = UnknownOutputs();
        return GetOutputState(settings);
    }
    // `clickedAt`: when the user clicked, which the click's wait counts from; none for now.
    using ClickedAt = std::chrono::steady_clock::time_point;
    virtual bool GetOutputStateForClick(sys_camera_set& settings, OutputSet& unknown,
                                        ClickedAt /*clickedAt*/ = {}) {
        return GetConfirmedOutputState(settings, unknown);
    }
    virtual void ForgoOutputClick() {}
    virtual OutputSet UnknownOutputs() { return {}; }
    virtual bool GetToldOutputState(sys_camera_set& /*settings*/, OutputSet& /*unknown*/) { return false; }
    virtual std::vector<detect_info> GetDetectInfo() { return {}; }
    virtual std::optional<RemoteDiskInfo> GetRemoteDiskInfo() { return {}; }
    virtual std::optional<std::vector<Cgi_EventInfo>> SelectRemoteDisk(int /*index*/) { return {}; }
    virtual std::optional<CardFileSet> GetSDFileList() { return {}; }
    virtual std::optional<QByteArray> DownloadSDFile(const QString& /*name*/) { return {}; }

    virtual QStringList GetResolutionList() { return {}; }
    virtual QStringList GetQualityList() { return {}; }
    virtual QStringList GetVideoFormatList() { return {}; }
    virtual QStringList GetFrameRateList() { return {}; }
    virtual QStringList GetPTZProtocolList() { return {}; }
    virtual int GetMotionAreaCount() { return 0; }
    virtual SensitivityInfo GetSensitivityInfo() { return {}; }

    // `done` is never empty.
    virtual void ApplyVideoSettings(const sys_camera_set&, WriteDone done) { done(false); }
    virtual void SetImageAdjust(const sys_camera_set&, WriteDone done) { done(false); }
    virtual void SetCCDOptions(const sys_camera_set&, WriteDone done) { done(false); }
    virtual void SetMotionAreas(const MotionAreaSet&, WriteDone done) { done(false); }
    virtual void SetOutputState(const sys_camera_set&, WriteDone done) { done(false); }
    virtual void SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
        SetOutputState(settings, [done](bool taken) {
            done({taken ? OutputOutcome::Switched : OutputOutcome::NotConfirmed, {}});
        });
    }
    virtual void SetOutputStateFrom(const sys_camera_set& /*from*/, const sys_camera_set& settings,
                                    OutputDone done) {
        SetOutputStateTelling(settings, std::move(done));
    }
    // Whether a click on an output may name what it does (ClickOutput), so that it waits for no read.
    virtual bool NamesClicks() { return false; }
    // A click on `output` whose label showed a pulse ("Trigger"), or else on or off: the far end does that
    // against the outputs as it holds them.
    virtual void ClickOutput(size_t /*output*/, bool /*pulses*/, bool /*wasOn*/, OutputDone done) {
        done({OutputOutcome::NotSent, {}, {}});
    }
    virtual void SwitchOutputs(const optolink::OutputSwitch&, OutputDone done) {
        done({OutputOutcome::NotSent, {}, {}});
    }
    virtual void SetDetectInfo(const std::vector<detect_info>&, WriteDone done) { done(false); }
    virtual void PTZControl(PtzOperation, const PtzArgument&, WriteDone done) { done(false); }
    virtual void SendDVRKey(DvrKey, FileTime) {}

    virtual void SetAudioEnable(const sys_camera_set&) {}
    virtual int EnableTwoWayAudio(bool /*on*/) { return 0; }
    virtual int SendAudioOut(Bytes) { return 0; }
};

}  // namespace kelvo
