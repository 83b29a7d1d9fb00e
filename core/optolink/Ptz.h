#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvo {

// A held move bounds itself at the camera by this much, a little longer than a client takes to send its
// start again while the key is held: one that lands late, or whose stop is lost, ends by itself.
inline constexpr std::chrono::milliseconds kHeldMoveBound{3000};

// The numbers are stored with the custom PTZ commands.
enum class PtzOperation {
    ApplySettings = 1,
    Stop = 3,
    // One step.
    Up = 4,
    Down = 5,
    Left = 6,
    Right = 7,
    // Moving until Stop.
    StartUp = 8,
    StartDown = 9,
    StartLeft = 10,
    StartRight = 11,
    // One step.
    UpLeft = 12,
    UpRight = 13,
    DownLeft = 14,
    DownRight = 15,
    Home = 16,
    CentreOn = 17,
    ZoomIn = 18,
    ZoomOut = 19,
    FocusIn = 20,
    FocusOut = 21,
    IrisOpen = 22,
    IrisClose = 23,
    AutoScan = 24,
    StopScan = 25,
    AutoPatrol = 26,
    StopPatrol = 27,
    AutoTour = 28,
    StopTour = 29,
    SelectProtocol = 30,
    SetDeviceId = 31,
    SetBaudRate = 32,
    SetSpeed = 33,
    GoToPreset = 34,
    SetPreset = 35,
    RemovePreset = 36,
    OsdMenu = 37,
    OsdExit = 38,
    OsdSelect = 39,
    OsdConfirm = 40,
    OsdUp = 41,
    OsdDown = 42,
    OsdLeft = 43,
    OsdRight = 44,
    Custom = 45,
    SetAlarmPreset = 46,
};

// Whether an operation moves the head, or ends its move, whatever it was doing: whoever holds a move has
// it no more. Settings, the lens, the on-screen menu, custom commands and the ends of programmes leave a
// move under way as it is, since nothing tells that the head stops for them.
constexpr bool TakesHead(PtzOperation operation) {
    using enum PtzOperation;
    switch (operation) {
        case Stop:
        case Up:
        case Down:
        case Left:
        case Right:
        case StartUp:
        case StartDown:
        case StartLeft:
        case StartRight:
        case UpLeft:
        case UpRight:
        case DownLeft:
        case DownRight:
        case Home:
        case CentreOn:
        case AutoScan:
        case AutoPatrol:
        case AutoTour:
        case GoToPreset:
            return true;
        default:
            return false;
    }
}

// A camera reports its presets in this many slots; commands name the presets 1 to 128.
inline constexpr int kPresetSlots = 129;

// A point in a pane, in pixels.
struct PaneClick {
    int paneWidth = 0;
    int paneHeight = 0;
    int x = 0;
    int y = 0;

    bool operator==(const PaneClick&) const = default;
};

enum class DvrKey {
    FirstChannel = 1,  // the keys 1 to 16 choose a channel
    LastChannel = 16,
    FastRewind = 160,
    Rewind = 161,
    StepBack = 162,
    Stop = 163,
    StepForward = 164,
    Play = 165,
    FastForward = 166,
    // For a device that plays its own recordings.
    Speed2 = 167,
    Speed4 = 168,
    Speed8 = 169,
    Speed16 = 170,
    Speed32 = 171,
    Speed64 = 172,
    PlayFrom = 173,  // takes a time
    Up = 176,
    Down = 177,
    Left = 178,
    Right = 179,
    Auto = 192,
    Select = 193,
    Enter = 194,
    Quad = 208,
};

namespace optolink {

// One command to a PTZ head. Only the fields that its operation uses are set.
struct PtzCommand {
    PtzOperation operation = PtzOperation::Stop;
    std::optional<uint32_t> protocol;  // a PtzProtocolBit; 0 for none
    std::optional<int> deviceId;
    std::optional<int> baudRate;  // 0 to 2: 2400, 4800, 9600
    std::optional<int> speed;     // 0 to 9
    int number = 0;               // of a preset or a tour
    QString name;                 // of a preset
    int alarmPoint = 0;           // goes to preset `number`
    PaneClick click;
    QByteArray bytes;  // of a custom command

    bool operator==(const PtzCommand&) const = default;
};

}  // namespace optolink
}  // namespace kelvo
