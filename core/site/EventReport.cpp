#include "core/site/EventReport.h"

namespace kelvo {
namespace {

// From the byte behind the detection's type.
constexpr size_t kGapToDetail = 17;
constexpr size_t kGapToBoundaryDetail = 18;
constexpr uint32_t kObjectColour = 0x0000FF;

bool HasObject(DetectType type) {
    return type == DetectType::Boundary || type == DetectType::MissingObj || type == DetectType::ForeignObj;
}

bool IsNamedOnPane(DetectType type) {
    return HasObject(type) || type == DetectType::LossFocus || type == DetectType::Occlusion ||
           type == DetectType::Redirection || type == DetectType::Tampering;
}

void ReadDetection(ByteReader& data, EventReport& report) {
    const auto type = DetectType(data.Read<uint8_t>());
    report.event.detail = int(type);
    if (type > DetectType::Tampering) {
        data.Fail();
    } else if (type == DetectType::Counting) {
        data.Skip(kGapToDetail);
        report.countIn = data.Read<int32_t>();
        report.countOut = data.Read<int32_t>();
    } else if (HasObject(type) && report.event.on && !data.Rest().empty()) {
        data.Skip(type == DetectType::Boundary ? kGapToBoundaryDetail : kGapToDetail);
        const auto [left, top, right, bottom] = data.Read<std::array<uint16_t, 4>>();
        report.object = {left, top, right, bottom};
    }
}

}  // namespace

std::optional<EventReport> EventReport::From(int channel, const tagFrame& frame) {
    ByteReader data(frame.Data());
    EventReport report{.event = {.channel = channel, .on = data.Read<uint8_t>() != 0, .time = frame.time}};
    if (frame.type == FrameType::Alarm) {
        report.event.kind = EventKind::AlarmInput;
        // Only a frame of two bytes names the input whose actions are due; a longer one names the sensor
        // on the map all the same, and its actions are input 0's.
        if (!data.Rest().empty())
            report.event.mapId = data.Read<uint8_t>();
        if (frame.Data().size() == 2)
            report.event.detail = report.event.mapId;
    } else if (frame.type == FrameType::Detection) {
        report.event.kind = EventKind::Detection;
        ReadDetection(data, report);
        report.event.mapId = report.event.detail;
    }
    return frame.IsEvent() && data.Ok() ? std::optional(report) : std::nullopt;
}

bool EventReport::IsCount() const {
    return event.kind == EventKind::Detection && DetectType(event.detail) == DetectType::Counting;
}

OSDParam EventReport::Overlay() const {
    const auto type = DetectType(event.detail);
    OSDParam change;
    if (IsCount())
        change.counterText = OSDParam::CounterText(std::max(countIn, 0), std::max(countOut, 0));
    if (IsNamedOnPane(type))
        change.text = event.on ? DetectTypeName(type) : QString();
    if (HasObject(type))
        change.zones.emplace();
    if (object)
        change.zones->push_back({.Rect = *object, .Colour = kObjectColour});
    return change;
}

}  // namespace kelvo
