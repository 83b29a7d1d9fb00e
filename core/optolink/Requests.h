#pragma once

// What is read from and written to a camera.

#include <QSize>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/config/Detection.h"
#include "core/foundation/CardFile.h"
#include "core/foundation/StreamInfo.h"
#include "core/optolink/Ptz.h"
#include "core/optolink/PtzProtocols.h"

namespace kelvo {

// 0 and above count as connected. The numbers travel to remote clients.
enum class LinkStatus {
    Streaming = 0,
    VideoLoss = 5,  // linked, but no pictures come
    NoLink = -1,    // not opened, or the first attempt is still running
    LoginRefused = -4,
    Unreachable = -12,
    ConnectionFull = -13,
    LimitationFull = -14,
    UnknownType = -15,  // something answers, but not with a stream
    UnsupportedType = -18,
    Dropped = -100,
};

constexpr bool IsConnected(LinkStatus status) {
    return status >= LinkStatus::Streaming;
}

// Why an attempt to link failed, as far as the network or the camera's answer tells.
struct LinkFailure {
    enum class Cause { Other, NoAnswer, ConnectionRefused, NoRoute, UnknownName, Answered, NoStream };

    LinkStatus status = LinkStatus::Unreachable;
    Cause cause = Cause::Other;
    // Answered: what, as "RTSP 404 Not Found" or "ONVIF fault ter:NotAuthorized". Other: the error.
    QString detail;

    bool operator==(const LinkFailure&) const = default;
};

struct MotionArea {
    bool enabled = false;
    AreaRect rect;  // on the reference grid
    int sensitivity = 0;

    bool operator==(const MotionArea&) const = default;
};

using MotionAreaSet = std::array<MotionArea, 3>;

struct SensitivityInfo {
    int areaCount = 0;
    int minimum = 0;
    int maximum = 0;

    bool operator==(const SensitivityInfo&) const = default;
};

// The span of the recordings on a device's own disks.
struct RemoteDiskInfo {
    FileTime first;
    FileTime last;
    int disks = 0;  // 1: MASTER; 2 or 3: MASTER and SLAVE
};

enum class DiskEventType { Unknown, RecordStart, PowerOn, ExternalAlarm, VideoLoss, Motion };

struct Cgi_EventInfo {
    static constexpr int kNoChannel = 16;

    FileTime time;
    DiskEventType type = DiskEventType::Unknown;
    int channel = kNoChannel;
};

namespace optolink {

struct Capabilities {
    uint32_t ptzProtocol = 0;  // the PtzProtocolBit in use; 0: no PTZ
    // For a head that serves less than its protocol's row offers: that row without what it lacks.
    std::optional<PtzProtocol> ptzKeys;
    bool customPtz = false;
    bool heldMoves = false;  // the head moves while a key is held, whatever its protocol's row says
    int dvrChannels = 0;     // 4, 8 or 16 when a DVR stands behind the link
    bool ownPlayback = false;
    bool audioOut = false;
    int inputs = 0;
    int outputs = 0;
    // Grows with each news of the outputs that calls for a read of them: a relay that the camera tells
    // otherwise than it was held, a switch that it left unanswered, and each new outputsModesRound.
    uint32_t outputsRound = 0;
    // Counts the times that the camera may have set its outputs anew by itself, as after a restart of
    // its own: their modes are then to be read again, and a switch judged on a read before is not made.
    uint32_t outputsModesRound = 0;
    // The camera answers, but its events have not come for a while, as each subscription to them fails.
    bool eventsStopped = false;
};

enum class Quality { Low, Medium, Standard, High, Best };

// In a write, what is missing stays as it is.
struct VideoSettings {
    std::optional<QSize> size;
    std::optional<VideoCodec> format;
    std::optional<Quality> quality;
    std::optional<int> frameRate;

    bool operator==(const VideoSettings&) const = default;
};

// The choices may come in any order.
struct VideoState {
    VideoSettings current;
    std::vector<QSize> sizes;
    std::vector<VideoCodec> formats;
    std::vector<Quality> qualities;
    std::vector<int> frameRates;
};

// Levels from 0 to kHighest, whatever the camera's own scale. A level that the camera lacks reads
// kMiddle, and saturation and hue read kNoColour both when it has neither.
struct ImageAdjust {
    static constexpr int kHighest = 32;
    static constexpr int kMiddle = 16;
    static constexpr int kNoColour = 33;

    int brightness = kMiddle;
    int contrast = kMiddle;
    int saturation = kMiddle;
    int hue = kMiddle;

    bool operator==(const ImageAdjust&) const = default;
};

// The sensor's options, 0 off and 1 on. One that the camera lacks reads 0.
struct CcdOptions {
    int autoShutter = 0;
    int backLight = 0;
    int autoGain = 0;
    int flickerless = 0;

    bool operator==(const CcdOptions&) const = default;
};

struct MotionState {
    MotionAreaSet areas;
    SensitivityInfo limits;
};

struct PtzState {
    uint32_t protocol = 0;   // one PtzProtocolBit
    uint32_t protocols = 0;  // the bits of all that can be chosen
    int deviceId = 0;
    int baudRate = 0;
    int speed = 0;
    std::map<int, QString> presets;      // the names of those that are set
    std::array<int, 33> alarmPresets{};  // by alarm point
};

struct Outputs {
    static constexpr int kTriggerMode = 1;  // an output falls back after `triggerSeconds`

    int mode = 0;
    int triggerSeconds = 5;
    std::array<bool, 4> states{};
    // Of a read: the outputs whose states are not known, as the camera may have switched them by itself
    // and has not told them since. Their states read on, so that a click on one brings it to rest. Of a
    // write: those that its writer read so; one still asked on is left as the camera has it by then.
    std::array<bool, 4> unknown{};
    // Of a write: a click on outputs as they were read, which leaves each relay's mode and time as the
    // camera has them. Any other write is a save, which gives every relay the mode and time written.
    bool isClick = false;
    // Of a save: the outputs wired normally closed. Their contacts are closed at rest in every mode, and
    // a pulse opens them for its time; their states are those of the contacts, as for the others.
    std::array<bool, 4> normallyClosed{};

    // What the outputs are, whoever writes them.
    bool operator==(const Outputs& other) const {
        return std::tie(mode, triggerSeconds, states, unknown) ==
               std::tie(other.mode, other.triggerSeconds, other.states, other.unknown);
    }
};

// Outputs switched in the camera's own modes and times, which stay as they are: an output that triggers
// pulses when switched on and is at rest already for a switch off, a plain switch takes the state.
// Outputs without a state are left alone.
struct OutputSwitch {
    std::array<std::optional<bool>, 4> states;
    // Where set, whether the switch needs the relay to pulse by itself: one that the camera holds in the
    // other mode, as a save has not reached it yet, is not switched, and the switch is refused.
    std::array<std::optional<bool>, 4> pulses;
    // Brought to rest, as the end of a pulse is, whatever the relay's mode and contact: one that pulses is
    // at rest already.
    std::array<bool, 4> toRest{};

    bool operator==(const OutputSwitch&) const = default;
};

struct DvrCommand {
    DvrKey key = DvrKey::Stop;
    FileTime time;  // for PlayFrom

    bool operator==(const DvrCommand&) const = default;
};

// A detection that runs in the camera.
struct Detection {
    DetectType kind = DetectType::None;
    bool enabled = false;
    int level = 5;
    int seconds = 3;
    std::array<AreaRect, 3> areas;
    std::array<line_info, 2> lines;  // cameras count directions the other way round than we do
    AreaRect sizeFilter;

    bool operator==(const Detection&) const = default;
};

}  // namespace optolink
}  // namespace kelvo
