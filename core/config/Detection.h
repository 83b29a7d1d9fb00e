#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace kelvo {

// The numbers of both enumerations are stored in DetectConfig.ini and travel on the wire.
enum class DetectType : int32_t {
    None = 0,
    NormalMotion = 1,
    MissingObj = 2,
    ForeignObj = 3,
    LossFocus = 4,
    Occlusion = 5,
    Redirection = 6,
    Boundary = 7,
    Counting = 8,
    ObjectTracking = 9,
    VideoLoss = 10,
    EndDetectBoundary = 11,
    Motion = 12,
    Alarm = 13,
    Tampering = 14,
};

enum class ActionType : int32_t {
    None = 0,
    SendMail = 2,
    PlaySound = 3,   // "Life=<seconds>&Method=<0 buzzer, 1 file>&File=<path>"
    PopUp = 4,       // "Ch=<1-based channel>&Life=<seconds>"
    GoToPreset = 5,  // a run of "Ch=<1-based channel>&Start=<preset>;"
};

// English display names, such as "Missing Object" and "Send E-Mail"; empty for an unknown number.
QString DetectTypeName(DetectType type);
QString ActionTypeName(ActionType type);

// The kind that a camera means by a name such as "MissingObj".
std::optional<DetectType> DetectTypeOfCameraName(const QString& name);

// What to do on an event: a parameter text for each kind of action.
using ActionMap = std::map<ActionType, QString>;

// Stored areas, lines and masks lie on this grid, whatever the size of the camera's picture.
inline constexpr int kReferenceWidth = 320;
inline constexpr int kReferenceHeight = 240;

struct AreaRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const AreaRect&) const = default;
};

struct AreaPoint {
    int x = 0;
    int y = 0;

    bool operator==(const AreaPoint&) const = default;
};

// A shape drawn over the picture: a detection area, a detected object or its track.
struct rect_info {
    AreaRect Rect;
    uint32_t Colour = 0;  // 0x00BBGGRR
    int Track = -1;
    std::vector<AreaPoint> Points;  // empty for a plain rectangle

    bool operator==(const rect_info&) const = default;
};

// A boundary or counting line.
struct line_info {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int dir = 0;       // the crossing direction that counts: 1, -1, or 0 for both
    double angle = 0;  // in turns, clockwise from "up"; derived, never stored or sent

    bool IsEmpty() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
    bool operator==(const line_info&) const = default;
};

// The settings of one video-analytics detection.
struct detect_info {
    static constexpr int kAreaCount = 3;
    static constexpr int kLineCount = 10;

    DetectType Type = DetectType::None;
    int Channel = 0;  // 0-based
    bool Enable = true;
    int Sensitivity = 5;
    int Interval = 3000;  // milliseconds
    std::array<AreaRect, kAreaCount> Areas{};
    std::array<line_info, kLineCount> Lines{};  // counting takes them in pairs
    AreaRect SizeFilter;
    int AlarmNum = 0;  // when an entry of type Alarm stands for an alarm input; not stored
    ActionMap Actions;
    bool FromDevice = false;  // the camera itself offers this detection; not stored

    bool operator==(const detect_info&) const = default;

    // Every field but the actions, each a value of its own: a merge of two operators' edits goes by them.
    // A new field belongs here too.
    static auto Settings(auto& d) {
        return std::tie(d.Type, d.Channel, d.Enable, d.Sensitivity, d.Interval, d.Areas, d.Lines,
                        d.SizeFilter, d.AlarmNum, d.FromDevice);
    }
};

// At most one detection of each kind; the key equals the entry's `Type`.
using DetectionMap = std::map<DetectType, detect_info>;

}  // namespace kelvo
