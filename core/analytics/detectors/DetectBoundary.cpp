#include "core/analytics/detectors/DetectBoundary.h"

#include "core/analytics/tracking/LineCrossing.h"

namespace kelvo {
namespace {

constexpr int kPathSeconds = 10;
// In pixels of the reference grid.
constexpr int kDefaultMinObjectArea = 100;

}  // namespace

DetectBoundary::DetectBoundary(const DetectionMap& kinds, QSize pictureSize,
                               std::chrono::milliseconds detectInterval)
    : DetectParams(kinds, pictureSize),
      maxPathPoints_(1s / std::max(detectInterval, 1ms) * kPathSeconds),
      minObjectPixels_(geometry_.PixelsOfSizeFilter(settings_.SizeFilter)
                           .value_or(geometry_.PixelsOfReferenceArea(kDefaultMinObjectArea))),
      foreground_({geometry_.Width(), geometry_.Height()}, settings_.Sensitivity),
      tracker_(maxPathPoints_) {
    DetectBoundary::Serve(kinds);
}

void DetectBoundary::Serve(const DetectionMap& kinds) {
    DetectParams::Serve(kinds);
    const auto before = std::exchange(lines_, {});
    for (const auto& [kind, settings] : kinds) {
        for (line_info& line : lines_[kind] = settings.Lines) {
            for (int* coordinate : {&line.x1, &line.y1, &line.x2, &line.y2})
                *coordinate /= geometry_.Scale();
        }
    }
    // A passage that began on other counting lines does not end on these.
    const auto countingLines = [](const std::map<DetectType, Lines>& lines) {
        const auto found = lines.find(DetectType::Counting);
        return found == lines.end() ? std::optional<Lines>() : std::optional(found->second);
    };
    if (countingLines(before) != countingLines(lines_)) {
        for (Tracker& track : tracker_.Tracks()) {
            track.lastLine.reset();
            track.countedOnBothLines = false;
        }
    }
}

bool DetectBoundary::Process(const cv::Mat3b& picture, FileTime time) {
    if (TakeRelearn())
        foreground_.Restart();
    if (!foreground_.Update(picture, time)) {
        tracker_.Clear();
        return false;
    }
    tracker_.TrackObjects(labeller_.LabelObjects(foreground_.Mask(), minObjectPixels_));
    for (auto& [kind, result] : results_) {
        result.Time = time;
        Judge(result);
    }
    return true;
}

void DetectBoundary::Judge(Receive_Detect_State& result) {
    if (result.Type == DetectType::ObjectTracking)
        ReportPaths(result);
    else
        ReportCrossings(result);
    if (result.Type == DetectType::Counting)
        CountPassages(result);
    else
        result.Detected = !result.Rects.empty();
}

void DetectBoundary::ReportCrossings(Receive_Detect_State& result) const {
    result.Rects.clear();
    for (const Tracker& track : tracker_.Tracks()) {
        const auto touches = [&](const line_info& line) {
            return TrackTouchesLine(track, line, foreground_.Mask());
        };
        if (std::ranges::any_of(lines_.at(result.Type), touches))
            result.Rects.push_back({geometry_.ToPicture(track.box), kAlarmColour});
    }
}

void DetectBoundary::CountPassages(Receive_Detect_State& result) {
    const Lines& lines = lines_.at(DetectType::Counting);
    result.Detected = false;
    for (Tracker& track : tracker_.Tracks()) {
        if (const auto passage = FollowPassage(track, lines[0], lines[1], foreground_.Mask())) {
            ++(passage == Passage::In ? result.CountIn : result.CountOut);
            result.Detected = true;
        }
    }
}

void DetectBoundary::ReportPaths(Receive_Detect_State& result) const {
    result.Rects.resize(tracker_.Tracks().size());
    for (auto shape = result.Rects.begin(); const Tracker& track : tracker_.Tracks()) {
        shape->Rect = geometry_.ToPicture(track.box);
        shape->Colour = track.colour;
        shape->Track = track.number;
        shape->Points.clear();
        shape->Points.reserve(maxPathPoints_);
        for (const QPoint point : std::span(track.path).last(std::min(track.path.size(), maxPathPoints_)))
            shape->Points.push_back({point.x() * geometry_.Scale(), point.y() * geometry_.Scale()});
        ++shape;
    }
}

}  // namespace kelvo
