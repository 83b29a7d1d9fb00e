#include "core/video/camera/PtzCommands.h"

namespace kelvo {
namespace {

using enum PtzOperation;
using optolink::PtzCommand;

constexpr int kLongestName = 255;
constexpr int kLongestCustomCommand = 256;

// Presets are numbered from 1; an alarm point's preset 0 unties it.
bool IsPreset(int number) {
    return number >= 1 && number < kPresetSlots;
}

bool TakesArgument(PtzOperation operation) {
    return operation == ApplySettings || operation == CentreOn || operation == AutoTour ||
           (operation >= SelectProtocol && operation <= RemovePreset) || operation >= Custom;
}

bool ReadPreset(const QString& text, PtzCommand& command) {
    bool isNumber = false;
    command.number = text.section(':', 0, 0).toInt(&isNumber);
    command.name = text.section(':', 1).left(kLongestName);
    return isNumber && IsPreset(command.number) && (command.operation == RemovePreset || text.contains(':'));
}

QByteArray ReadHexBytes(const QString& text) {
    QByteArray bytes;
    for (const QString& token : text.simplified().split(' ')) {
        const QByteArray digits = token.toLatin1();
        char* end = nullptr;
        if (const auto value = std::strtoul(digits.constData(), &end, 16); end != digits.constData())
            bytes.append(char(value));
    }
    return bytes.left(kLongestCustomCommand);
}

// Each puts an argument into the command, and tells whether it belongs to the command's operation.
struct ArgumentReader {
    PtzCommand& command;
    const ProtocolChoices& protocols;

    bool operator()(std::monostate) const { return false; }

    bool operator()(int value) const {
        switch (command.operation) {
            case SelectProtocol:
                command.protocol = protocols.At(value);
                return command.protocol.has_value();
            case SetDeviceId:
                command.deviceId = value;
                return true;
            case SetBaudRate:
                command.baudRate = value;
                return true;
            case SetSpeed:
                command.speed = value;
                return true;
            default:
                command.number = value;
                return command.operation == AutoTour || (command.operation == GoToPreset && IsPreset(value));
        }
    }

    bool operator()(const QString& text) const {
        if (command.operation != Custom)
            return (command.operation == SetPreset || command.operation == RemovePreset) &&
                   ReadPreset(text, command);
        command.bytes = ReadHexBytes(text);
        return !command.bytes.isEmpty();
    }

    bool operator()(const PtzLine& line) const {
        command.protocol = protocols.At(line.protocol);
        command.deviceId = line.deviceId;
        command.baudRate = line.baudRate;
        command.speed = line.speed;
        return command.operation == ApplySettings;
    }

    bool operator()(const PaneClick& click) const {
        command.click = click;
        return command.operation == CentreOn && click.paneWidth > 0 && click.paneHeight > 0;
    }

    bool operator()(const AlarmPreset& tie) const {
        command.alarmPoint = tie.alarmPoint;
        command.number = tie.preset;
        return command.operation == SetAlarmPreset && tie.alarmPoint >= 1 &&
               tie.alarmPoint <= sys_camera_set::kAlarmPointCount &&
               (tie.preset == 0 || IsPreset(tie.preset));
    }
};

}  // namespace

std::optional<PtzCommand> MakePtzCommand(PtzOperation operation, const PtzArgument& argument,
                                         const ProtocolChoices& protocols) {
    if (int(operation) < 0 || operation > SetAlarmPreset)
        return {};
    PtzCommand command{.operation = operation};
    if (TakesArgument(operation) && !std::visit(ArgumentReader{command, protocols}, argument))
        return {};
    return command;
}

QString SubjectOf(const PtzCommand& command) {
    switch (command.operation) {
        case SetPreset:
        case RemovePreset:
            return QString("preset %1").arg(command.number);
        case SetAlarmPreset:
            return QString("alarm point %1").arg(command.alarmPoint);
        case Stop:
        case StopScan:
        case StopPatrol:
        case StopTour:
        case Home:    // the stop key of the windows
        case Custom:  // may be a stop
        case ApplySettings:
        case SelectProtocol:
        case SetDeviceId:
        case SetBaudRate:
        case SetSpeed:
            return QString("PTZ %1").arg(int(command.operation));
        default:
            return {};
    }
}

}  // namespace kelvo
