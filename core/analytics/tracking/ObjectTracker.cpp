#include "core/analytics/tracking/ObjectTracker.h"

#include <QRandomGenerator>

#include "core/analytics/AnalysisGeometry.h"

namespace kelvo {
namespace {

constexpr int kLife = 3;
constexpr int kMatchDistance = 10;
constexpr int kPredictionSteps = 3;
constexpr uint32_t kColourCount = 1 << 24;

QPoint PredictedCentre(const Tracker& track) {
    const QPoint centre = track.path.back();
    if (track.path.size() <= kPredictionSteps)
        return centre + QPoint(int(track.velocity.x()), int(track.velocity.y()));
    const QPoint travel = centre - track.path.rbegin()[kPredictionSteps];
    return centre + QPoint(travel.x() / kPredictionSteps, travel.y() / kPredictionSteps);
}

bool IsNear(QPoint point, const QRect& box) {
    const int dx = point.x() - std::clamp(point.x(), box.left(), box.right());
    const int dy = point.y() - std::clamp(point.y(), box.top(), box.bottom());
    return dx * dx + dy * dy < kMatchDistance * kMatchDistance;
}

}  // namespace

ObjectTracker::ObjectTracker(size_t pathPoints)
    : pathPoints_(std::max<size_t>(pathPoints, kPredictionSteps + 1)) {}

void ObjectTracker::TrackObjects(std::span<const ObjectInfo> objects) {
    predictions_.clear();
    for (Tracker& track : tracks_) {
        predictions_.push_back(PredictedCentre(track));
        --track.life;
    }
    for (const ObjectInfo& object : objects) {
        if (Tracker* track = AssociateObject(object))
            UpdateTrack(*track, object);
        else
            StartTrack(object);
    }
    std::erase_if(tracks_, [](const Tracker& track) { return track.life == 0; });
}

Tracker* ObjectTracker::AssociateObject(const ObjectInfo& object) {
    Tracker* first = nullptr;
    for (size_t i = 0; i < predictions_.size(); ++i) {
        if (IsNear(predictions_[i], object.box)) {
            tracks_[i].life = kLife;
            first = first ? first : &tracks_[i];
        }
    }
    return first;
}

void ObjectTracker::StartTrack(const ObjectInfo& object) {
    tracks_.push_back({.number = nextNumber_++,
                       .colour = QRandomGenerator::global()->bounded(kColourCount),
                       .box = object.box,
                       .life = kLife});
    tracks_.back().path.reserve(pathPoints_);
    tracks_.back().path.push_back(object.centre);
}

void ObjectTracker::UpdateTrack(Tracker& track, const ObjectInfo& object) const {
    const QPoint step = object.centre - track.path.back();
    if (!step.isNull())
        track.heading = Direction(step.x(), step.y());
    track.velocity = (track.velocity + step) / 2;
    track.box = object.box;
    if (track.path.size() == pathPoints_)
        track.path.erase(track.path.begin());
    track.path.push_back(object.centre);
}

}  // namespace kelvo
