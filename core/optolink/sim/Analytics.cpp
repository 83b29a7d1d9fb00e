#include "core/optolink/sim/Analytics.h"

#include <QLineF>

#include "core/optolink/EventFrames.h"

namespace kelvo::optolink {
namespace {

// More is somebody who left the scene on one side and comes back on the other.
constexpr double kLongestStep = kReferenceWidth / 4;
constexpr Ticks kBoundaryLasts = 2s;

AreaRect Around(QPointF person) {
    const QPoint middle = person.toPoint();
    return {middle.x() - 8, middle.y() - 18, middle.x() + 8, middle.y() + 18};
}

}  // namespace

Analytics::Analytics() {
    using enum DetectType;
    for (const DetectType kind : {Counting, Boundary, Tampering, MissingObj, ForeignObj})
        detections_.push_back({.kind = kind});
}

bool Analytics::Write(const Detection& detection) {
    const auto found = std::ranges::find(detections_, detection.kind, &Detection::kind);
    if (found != detections_.end())
        *found = detection;
    return found != detections_.end();
}

std::vector<FramePtr> Analytics::Watch(const std::vector<QPointF>& people, FileTime now) {
    std::vector<FramePtr> events;
    for (size_t index = 0; index < std::min(people.size(), people_.size()); ++index) {
        if (const int side = Crossing(DetectType::Counting, people_[index], people[index])) {
            ++(side > 0 ? in_ : out_);
            events.push_back(CountingFrame(now, true, in_, out_));
            events.push_back(CountingFrame(now, false, in_, out_));
        }
        if (Crossing(DetectType::Boundary, people_[index], people[index]) && !boundaryEnds_) {
            boundaryEnds_ = now + kBoundaryLasts;
            events.push_back(DetectionFrame(now, DetectType::Boundary, true, Around(people[index])));
        }
    }
    if (boundaryEnds_ && now >= *boundaryEnds_) {
        boundaryEnds_.reset();
        events.push_back(DetectionFrame(now, DetectType::Boundary, false, {}));
    }
    people_ = people;
    return events;
}

int Analytics::Crossing(DetectType kind, QPointF from, QPointF to) const {
    const Detection& detection = *std::ranges::find(detections_, kind, &Detection::kind);
    const QLineF step(from, to);
    if (!detection.enabled || step.length() > kLongestStep)
        return 0;

    // Counting needs only the first line of its pair: it knows where people come from.
    const bool counts = kind == DetectType::Counting;
    for (const line_info& line : std::span(detection.lines).first(counts ? 1 : 2)) {
        const QLineF fence(line.x1, line.y1, line.x2, line.y2);
        const int side = fence.angleTo(step) < 180 ? 1 : -1;
        if (fence.intersects(step) == QLineF::BoundedIntersection &&
            (counts || line.dir == 0 || line.dir == side))
            return side;
    }
    return 0;
}

}  // namespace kelvo::optolink
