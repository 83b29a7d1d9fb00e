#include "core/video/filter/DetectGeometry.h"

#include <algorithm>

#include "core/analytics/AnalysisGeometry.h"

namespace kelvo {
namespace {

void ScalePoint(int& x, int& y, QSize picture) {
    x = int(int64_t(x) * picture.width() / kReferenceWidth);
    y = int(int64_t(y) * picture.height() / kReferenceHeight);
}

// The groups of `groupSize` neighbouring lines of which at least one is drawn.
std::vector<line_info> DrawnLines(const DetectionMap& settings, DetectType type, size_t groupSize) {
    std::vector<line_info> drawn;
    const auto found = settings.find(type);
    if (found == settings.end() || !found->second.Enable)
        return drawn;
    for (std::span<const line_info> rest = found->second.Lines; !rest.empty();
         rest = rest.subspan(groupSize)) {
        const auto group = rest.first(groupSize);
        if (!std::ranges::all_of(group, &line_info::IsEmpty))
            drawn.insert(drawn.end(), group.begin(), group.end());
    }
    return drawn;
}

}  // namespace

DetectionMap ScaleDetections(DetectionMap settings, QSize picture) {
    for (auto& [type, detection] : settings) {
        const bool needsLine = type == DetectType::Boundary || type == DetectType::Counting;
        if (needsLine && std::ranges::all_of(detection.Lines, &line_info::IsEmpty))
            detection.Enable = false;
        for (AreaRect& area : detection.Areas) {
            ScalePoint(area.Left, area.Top, picture);
            ScalePoint(area.Right, area.Bottom, picture);
        }
        for (line_info& line : detection.Lines) {
            ScalePoint(line.x1, line.y1, picture);
            ScalePoint(line.x2, line.y2, picture);
            line.angle = Direction(double(line.x2) - line.x1, double(line.y2) - line.y1);
        }
    }
    return settings;
}

OSDParam DetectOverlay(const DetectionMap& settings) {
    return {.zones = std::vector<rect_info>(),
            .lines = DrawnLines(settings, DetectType::Boundary, 1),
            .linePairs = DrawnLines(settings, DetectType::Counting, 2),
            .counterText = QString()};
}

}  // namespace kelvo
