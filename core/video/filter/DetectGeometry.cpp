#include "core/video/filter/DetectGeometry.h"

#include <algorithm>
#include <cmath>

namespace kelvo {
namespace {

// In turns, clockwise from "up".
double Angle(const line_info& line) {
    constexpr double kHalfPi = 1.5707963;
    constexpr double kPi = 3.1415926;
    const double dx = double(line.x2) - line.x1;
    const double dy = double(line.y2) - line.y1;
    if (dx == 0)
        return dy > 0 ? 0.5 : 0.0;
    if (dy == 0)
        return dx > 0 ? 0.25 : 0.75;
    return (std::atan(dy / dx) + kHalfPi + (dx < 0 ? kPi : 0)) / (2 * kPi);
}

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
            line.angle = Angle(line);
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

QSize AnalysisSize(QSize picture) {
    constexpr int kMaxAnalysisWidth = 400;
    while (picture.width() > kMaxAnalysisWidth)
        picture = {picture.width() / 2, picture.height() / 2};
    return picture;
}

}  // namespace kelvo
