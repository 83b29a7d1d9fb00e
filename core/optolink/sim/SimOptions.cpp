#include "core/optolink/sim/SimOptions.h"

#include <QUrlQuery>

#include "core/optolink/PtzProtocols.h"

namespace kelvo::optolink {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 2560;
constexpr int kLastScene = 9999;
constexpr double kLongestScript = 24 * 3600;

bool ReadFlag(const QString& text, bool& flag) {
    flag = text == "1";
    return flag || text == "0";
}

bool ReadNumber(const QString& text, int lowest, int highest, int& number) {
    bool isNumber = false;
    number = text.toInt(&isNumber);
    return isNumber && number >= lowest && number <= highest;
}

bool ReadSeconds(const QString& text, Ticks& time) {
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    if (!isNumber || !(seconds >= 0 && seconds <= kLongestScript))
        return false;
    time = std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(seconds));
    return true;
}

bool ReadSize(const QString& text, QSize& size) {
    return ReadNumber(text.section('x', 0, 0), kSmallestSide, kLargestSide, size.rwidth()) &&
           ReadNumber(text.section('x', 1), kSmallestSide, kLargestSide, size.rheight()) &&
           size.width() % 2 == 0 && size.height() % 2 == 0;
}

bool ReadFormat(const QString& text, VideoCodec& format) {
    const QMap<QString, VideoCodec> formats = {
        {"h264", VideoCodec::H264}, {"mpeg4", VideoCodec::Mpeg4}, {"mjpeg", VideoCodec::MotionJpeg}};
    format = formats.value(text);
    return formats.contains(text);
}

bool ReadSubject(const QString& text, SimCue& cue) {
    using enum SimCue::Subject;
    if (const auto kind = DetectTypeOfCameraName(text)) {
        cue.subject = Detection;
        cue.which = int(*kind);
        return true;
    }
    if (text.startsWith("input")) {
        cue.subject = Input;
        return ReadNumber(text.mid(strlen("input")), 0, SimOptions::kInputs - 1, cue.which);
    }
    cue.subject = text == "motion" ? Motion : Status;
    return text == "motion" || text == "status";
}

bool ReadScript(const QString& text, std::vector<SimCue>& script) {
    for (const QString& step : text.split(',')) {
        const QStringList fields = step.split(':');
        SimCue cue{};
        if (fields.size() != 3 || !ReadSeconds(fields[0], cue.time) || !ReadSubject(fields[1], cue) ||
            !ReadNumber(fields[2], int(LinkStatus::Dropped), int(LinkStatus::VideoLoss), cue.value))
            return false;
        script.push_back(cue);
    }
    std::ranges::stable_sort(script, {}, &SimCue::time);
    return true;
}

bool ReadOption(const QString& name, const QString& text, SimOptions& options) {
    if (name == "size")
        return ReadSize(text, options.size);
    if (name == "format")
        return ReadFormat(text, options.format);
    if (name == "fps")
        return ReadNumber(text, 1, SimOptions::kHighestFrameRate, options.frameRate);
    if (name == "scene")
        return ReadNumber(text, 0, kLastScene, options.scene);
    if (name == "ptz")
        return (options.ptzProtocol = PtzProtocolBit(text)) != 0 || text == "none";
    if (name == "hold")
        return ReadFlag(text, options.holdsMoves);
    if (name == "dvr")
        return ReadNumber(text, 0, int(DvrKey::LastChannel), options.dvrChannels);
    if (name == "disks")
        return ReadNumber(text, 0, 2, options.disks);
    if (name == "login")
        return (options.login = text).contains(':');
    if (name == "script")
        return ReadScript(text, options.script);
    return name == "repeat" && ReadSeconds(text, options.repeat);
}

}  // namespace

std::optional<SimOptions> SimOptions::Parse(const QString& address, int channel) {
    SimOptions options{.scene = channel, .ptzProtocol = PtzProtocolBit("PTZ")};
    for (const auto& [name, text] : QUrlQuery(address.mid(strlen(kScheme))).queryItems(QUrl::FullyDecoded)) {
        if (!ReadOption(name, text, options))
            return {};
    }
    return options;
}

}  // namespace kelvo::optolink
