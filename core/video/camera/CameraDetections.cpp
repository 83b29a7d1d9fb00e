#include "core/video/camera/CameraDetections.h"

namespace kelvo {
namespace {

constexpr int kMillisecondsPerSecond = 1000;

struct Shapes {
    DetectType kind;
    int areas = 0;
    int lines = 0;
    bool sizeFilter = false;
};

constexpr Shapes kShapes[] = {
    {.kind = DetectType::Counting, .lines = 2, .sizeFilter = true},
    {.kind = DetectType::Boundary, .lines = 2, .sizeFilter = true},
    {.kind = DetectType::MissingObj, .areas = 3},
    {.kind = DetectType::ForeignObj, .areas = 2, .sizeFilter = true},
    {.kind = DetectType::Tampering},
};

const Shapes* ShapesOf(DetectType kind) {
    const auto* found = std::ranges::find(kShapes, kind, &Shapes::kind);
    return found != std::end(kShapes) ? found : nullptr;
}

line_info Reversed(const line_info& line) {
    return {line.x1, line.y1, line.x2, line.y2, int(0U - unsigned(line.dir))};
}

}  // namespace

std::optional<detect_info> FromCamera(const optolink::Detection& detection) {
    const Shapes* shapes = ShapesOf(detection.kind);
    if (!shapes)
        return {};
    detect_info info{.Type = detection.kind,
                     .Enable = detection.enabled,
                     .Sensitivity = detection.level,
                     .Interval = detection.seconds * kMillisecondsPerSecond,
                     .FromDevice = true};
    std::copy_n(detection.areas.begin(), shapes->areas, info.Areas.begin());
    std::ranges::transform(std::span(detection.lines).first(shapes->lines), info.Lines.begin(), Reversed);
    if (shapes->sizeFilter)
        info.SizeFilter = detection.sizeFilter;
    return info;
}

int CameraLineCount(DetectType kind) {
    const Shapes* shapes = ShapesOf(kind);
    return shapes ? shapes->lines : 0;
}

optolink::Detection ToCamera(const detect_info& info) {
    optolink::Detection detection{.kind = info.Type,
                                  .enabled = info.Enable,
                                  .level = info.Sensitivity,
                                  .seconds = info.Interval / kMillisecondsPerSecond};
    if (const Shapes* shapes = ShapesOf(info.Type)) {
        std::copy_n(info.Areas.begin(), shapes->areas, detection.areas.begin());
        std::ranges::transform(std::span(info.Lines).first(shapes->lines), detection.lines.begin(), Reversed);
        if (shapes->sizeFilter)
            detection.sizeFilter = info.SizeFilter;
    }
    return detection;
}

}  // namespace kelvo
