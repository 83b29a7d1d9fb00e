#include "core/analytics/tracking/LineCrossing.h"

#include <QLineF>
#include <cmath>
#include <utility>

namespace kelvo {
namespace {

// How far above or below a line a pixel still lies on it.
constexpr int kLineTolerance = 5;

// 10 y = k x + c, with a whole k. It is 0 for a vertical line too.
struct LineForm {
    explicit LineForm(const line_info& line)
        : k(line.x1 == line.x2 ? 0
                               : std::trunc(10 * (double(line.y1) - line.y2) / (double(line.x1) - line.x2))),
          c(10.0 * line.y1 - k * line.x1) {}

    double XAt(int y) const { return (10 * y - c) / k; }
    double YAt(int x) const { return (k * x + c) * 0.1; }

    double k;
    double c;
};

bool Between(double value, int a, int b) {
    return std::min(a, b) <= value && value <= std::max(a, b);
}

bool BoxTouchesLine(const QRect& box, const line_info& line) {
    const LineForm form(line);
    const auto meetsRow = [&](int y) {
        return line.y1 != line.y2 && Between(y, line.y1, line.y2) &&
               Between(form.k == 0 ? line.x1 : std::trunc(form.XAt(y)), box.left(), box.right());
    };
    const auto meetsColumn = [&](int x) {
        return line.x1 != line.x2 && Between(x, line.x1, line.x2) &&
               Between(std::trunc(form.YAt(x)), box.top(), box.bottom());
    };
    return meetsRow(box.top()) || meetsRow(box.bottom()) || meetsColumn(box.right()) ||
           meetsColumn(box.left()) || (box.contains(line.x1, line.y1) && box.contains(line.x2, line.y2));
}

// Within the half turn clockwise from `reference`, or with `turn` the other half; both ends count.
bool DirectionWithin(double direction, double reference, bool turn) {
    const double offset = direction - reference + (turn ? 0.5 : 0.0);
    return offset - std::floor(offset) <= 0.5;
}

bool HeadsAcross(const Tracker& track, const line_info& line) {
    return track.heading && (line.dir == 0 || DirectionWithin(*track.heading, line.angle, line.dir < 0));
}

// What two ranges share, or else the gap between them, cut to 0 .. size - 1.
std::pair<int, int> Overlap(std::array<int, 4> ends, int size) {
    std::ranges::sort(ends);
    return {std::max(ends[1], 0), std::min(ends[2], size - 1)};
}

bool HasForegroundOnLine(const QRect& box, const line_info& line, const cv::Mat1b& mask) {
    const LineForm form(line);
    const auto [left, right] = Overlap({line.x1, line.x2, box.left(), box.right()}, mask.cols);
    const auto [top, bottom] = Overlap({line.y1, line.y2, box.top(), box.bottom()}, mask.rows);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (mask(y, x) && (form.k == 0 || std::abs(std::trunc(y - form.YAt(x))) <= kLineTolerance))
                return true;
        }
    }
    return false;
}

}  // namespace

bool TrackTouchesLine(const Tracker& track, const line_info& line, const cv::Mat1b& mask) {
    return !line.IsEmpty() && BoxTouchesLine(track.box, line) && HeadsAcross(track, line) &&
           HasForegroundOnLine(track.box, line, mask);
}

bool StepCrossesLine(const Tracker& track, const line_info& line) {
    if (track.path.size() < 2)
        return false;
    const QLineF step(track.path.rbegin()[1], track.path.back());
    return step.intersects(QLineF(line.x1, line.y1, line.x2, line.y2), nullptr) ==
           QLineF::BoundedIntersection;
}

std::optional<Passage> FollowPassage(Tracker& track, const line_info& first, const line_info& second,
                                     const cv::Mat1b& mask) {
    using enum CountingLine;
    if (track.countedOnBothLines && BoxTouchesLine(track.box, first) && BoxTouchesLine(track.box, second))
        return {};
    const bool onFirst = TrackTouchesLine(track, first, mask);
    const bool onSecond = TrackTouchesLine(track, second, mask);
    // A track that got off both lines in one step may be on either side of them.
    if (std::exchange(track.countedOnBothLines, false) && !onFirst && !onSecond)
        track.lastLine.reset();
    if (!track.lastLine) {
        // On both at once, only its step can tell where the track came from.
        if (onFirst && (!onSecond || StepCrossesLine(track, first)))
            track.lastLine = First;
        else if (onSecond && (!onFirst || StepCrossesLine(track, second)))
            track.lastLine = Second;
    }
    const bool out = track.lastLine == First && onSecond;
    const bool in = track.lastLine == Second && onFirst;
    if (!out && !in)
        return {};
    track.countedOnBothLines = onFirst && onSecond;
    track.lastLine = track.countedOnBothLines ? std::optional(out ? Second : First) : std::nullopt;
    return out ? Passage::Out : Passage::In;
}

}  // namespace kelvo
