#pragma once

#include <QString>
#include <array>
#include <map>
#include <vector>

#include "core/config/Detection.h"
#include "core/config/RecordFields.h"
#include "core/config/Schedule.h"

namespace kelvo {

enum class CameraKind : int32_t {
    Normal = 0,    // a network camera of its own
    Attached = 1,  // shows the stream of another channel
};

enum class SoundKind : int32_t { Buzzer = 0, File = 1 };

// What the recorder does on a motion or alarm-input event of one channel.
struct event_message {
    bool Mail = false;
    bool Sound = false;
    int SoundTimer = 0;  // seconds; 0 or less: until stopped
    SoundKind SoundType = SoundKind::Buzzer;
    QString SoundFile;
    bool Popup = false;
    int PopupTimer = 0;  // seconds; 0: the pop-up stays

    // Not stored:
    int PopupChannel = -1;  // 0-based channel to show alone; -1 none
    bool GoToPreset = false;
    QString PresetSteps;  // a run of "Ch=<1-based channel>&Start=<preset>;"
    int PresetPoint = 0;  // index in the preset list; 0 none

    bool operator==(const event_message&) const = default;
};

// What a camera says about its make.
struct brand_info {
    int Number = 0;
    QString FirstText;
    QString SecondText;

    bool operator==(const brand_info&) const = default;
};

// A motion area or a privacy mask.
struct SwitchedArea {
    bool Enabled = false;
    AreaRect Rect;

    bool operator==(const SwitchedArea&) const = default;
};

using PrivacyMasks = std::array<SwitchedArea, 3>;

// The digital zoom of a channel's live pane.
struct DigitalZoom {
    bool Enabled = false;
    AreaRect Rect;
    int Ratio = 0;

    bool operator==(const DigitalZoom&) const = default;
};

// Values that have no meaning here, but that remote clients send and expect back, in wire order.
struct ReservedCameraValues {
    std::array<bool, 2> FirstFlags{};
    std::array<int, 2> FirstNumbers{};
    std::array<bool, 3> SecondFlags{};
    std::array<int, 5> SecondNumbers{};

    bool operator==(const ReservedCameraValues&) const = default;
};

// All settings of one channel: a plain value. Secrets are in clear here and enciphered on disk.
struct sys_camera_set {
    static constexpr int kMaxNameLength = 32;      // Name, Tag
    static constexpr int kMaxAddressLength = 100;  // IP, Account
    static constexpr int kOutputCount = 4;
    static constexpr int kAlarmPointCount = 32;

    // Connection
    bool EnableCam = false;
    CameraKind CameraType = CameraKind::Normal;
    int AttachedCh = -1;  // 0-based source of an attached channel; -1 none
    QString Name;
    QString IP;
    int HttpPort = 80;
    int VideoStream = 0;
    QString Account;
    QString Password;
    QString EncryptKey;  // unscrambles the video; empty: not scrambled
    bool RecAudio = false;

    // Picture. Resolution and CompressionR index the camera's lists; -1: it did not answer.
    int Resolution = 0;
    int FrameRate = 30;
    int CompressionR = 5;
    int Brightness = 128;
    int Contrast = 71;
    int Saturation = 64;
    int Hue = 0;

    // Live pane
    QString Tag;
    bool HideCam = false;  // every start shows the picture again
    bool PlayIFrameOnly = false;
    bool OriginalSize = false;
    bool ShowTag = true;
    bool ShowTime = false;
    bool ShowDate = false;
    DigitalZoom Zoom;
    PrivacyMasks MaskRect{};

    // Recording
    WeeklyPlan Scheduale;
    bool AlarmRec = false;
    int PreRec = 5;                            // seconds
    int PostRec = 10;                          // seconds
    std::array<SwitchedArea, 3> MotionRect{};  // coordinates 0 to 9999
    int Sensitivity = 3;

    // PTZ. The serial line's values index the lists of the set-up window.
    int DeviceID = 0;
    int Port = 0;
    int BaudRate = 2;
    int Parity = 0;
    int DataBit = 0;
    int StopBit = 0;
    int Speed = 10;
    bool Continuous = false;  // moves for as long as a direction is held
    bool PatrolTimer = false;
    int PatrolInterval = 3;  // minutes
    bool UsePTZ = false;     // PTZ goes through custom commands
    int PTZType = 0;         // the 1-based group of custom commands; 0 none

    // Events
    std::array<bool, kOutputCount> OutputIsNC{};  // normally closed
    event_message Motion;
    event_message Alarm;
    DetectionMap Detections;
    std::map<int, ActionMap> AlarmActions;  // by alarm input number

    // Read from the camera and not stored:
    int VideoFormat = 0;  // index in the camera's list; -1: it did not answer
    int AutoShutter = 0;
    int BackLight = 0;
    int AutoGain = 0;
    int Flickerless = 0;
    int PTZProtocol = 0;                                       // index in the camera's list
    std::array<int, kAlarmPointCount + 1> AlarmPointPreset{};  // entry 0 is not used
    int OutputMode = 0;      // -1 not supported, 0 on/off switch, 1 delay switch
    int OutputInterval = 5;  // seconds
    std::array<bool, kOutputCount> OutputState{};
    // Where the camera may have switched an output by itself and has not told it since: its state then
    // reads on, so that a click brings it to rest, and it shows as not known.
    std::array<bool, kOutputCount> OutputStateUnknown{};
    brand_info Brand;
    ReservedCameraValues Reserved;

    bool operator==(const sys_camera_set&) const = default;
};

template <>
struct FieldsOf<event_message> {
    static auto Of(auto& m) {
        return std::tie(m.Mail, m.Sound, m.SoundTimer, m.SoundType, m.SoundFile, m.Popup, m.PopupTimer,
                        m.PopupChannel, m.GoToPreset, m.PresetSteps, m.PresetPoint);
    }
};
static_assert(ListsEveryField<event_message>);

template <>
struct FieldsOf<brand_info> {
    static auto Of(auto& brand) { return std::tie(brand.Number, brand.FirstText, brand.SecondText); }
};
static_assert(ListsEveryField<brand_info>);

// A rectangle is one value: its corners are drawn together.
template <>
struct FieldsOf<SwitchedArea> {
    static auto Of(auto& area) { return std::tie(area.Enabled, area.Rect); }
};
static_assert(ListsEveryField<SwitchedArea>);

template <>
struct FieldsOf<DigitalZoom> {
    static auto Of(auto& zoom) { return std::tie(zoom.Enabled, zoom.Rect, zoom.Ratio); }
};
static_assert(ListsEveryField<DigitalZoom>);

template <>
struct FieldsOf<ReservedCameraValues> {
    static auto Of(auto& r) { return std::tie(r.FirstFlags, r.FirstNumbers, r.SecondFlags, r.SecondNumbers); }
};
static_assert(ListsEveryField<ReservedCameraValues>);

template <>
struct FieldsOf<sys_camera_set> {
    static auto Of(auto& c) {
        return std::tie(c.EnableCam, c.CameraType, c.AttachedCh, c.Name, c.IP, c.HttpPort, c.VideoStream,
                        c.Account, c.Password, c.EncryptKey, c.RecAudio, c.Resolution, c.FrameRate,
                        c.CompressionR, c.Brightness, c.Contrast, c.Saturation, c.Hue, c.Tag, c.HideCam,
                        c.PlayIFrameOnly, c.OriginalSize, c.ShowTag, c.ShowTime, c.ShowDate, c.Zoom,
                        c.MaskRect, c.Scheduale, c.AlarmRec, c.PreRec, c.PostRec, c.MotionRect, c.Sensitivity,
                        c.DeviceID, c.Port, c.BaudRate, c.Parity, c.DataBit, c.StopBit, c.Speed, c.Continuous,
                        c.PatrolTimer, c.PatrolInterval, c.UsePTZ, c.PTZType, c.OutputIsNC, c.Motion, c.Alarm,
                        c.Detections, c.AlarmActions, c.VideoFormat, c.AutoShutter, c.BackLight, c.AutoGain,
                        c.Flickerless, c.PTZProtocol, c.AlarmPointPreset, c.OutputMode, c.OutputInterval,
                        c.OutputState, c.OutputStateUnknown, c.Brand, c.Reserved);
    }
};
static_assert(ListsEveryField<sys_camera_set>);

// One record for each channel.
using CameraList = std::vector<sys_camera_set>;

// What the 0-based `channel` of a new installation starts with.
sys_camera_set DefaultCameraSettings(int channel);

}  // namespace kelvo
