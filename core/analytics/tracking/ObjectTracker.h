#pragma once

#include <QPointF>
#include <optional>

#include "core/analytics/tracking/ObjectLabeller.h"

namespace kelvo {

enum class CountingLine { First, Second };

// One object, followed from picture to picture. In analysis pixels.
struct Tracker {
    int number = 0;
    uint32_t colour = 0;
    QRect box;
    std::vector<QPoint> path;              // its latest centres, oldest first; never empty
    QPointF velocity;                      // smoothed
    std::optional<double> heading;         // the Direction of the latest step that moved it
    int life = 0;                          // it ends after so many more pictures without a match
    std::optional<CountingLine> lastLine;  // that its next passage starts from
    bool countedOnBothLines = false;       // and has been on both ever since
};

// Links the objects of each picture to those of the pictures before.
class ObjectTracker {
public:
    // Paths keep at least `pathPoints` centres.
    explicit ObjectTracker(size_t pathPoints);

    void TrackObjects(std::span<const ObjectInfo> objects);
    // Ends all tracks. Their numbers are not used again.
    void Clear() { tracks_.clear(); }

    // Oldest first.
    std::span<Tracker> Tracks() { return tracks_; }
    std::span<const Tracker> Tracks() const { return tracks_; }

private:
    // Keeps every track that expects the object alive, and returns the first.
    Tracker* AssociateObject(const ObjectInfo& object);
    void StartTrack(const ObjectInfo& object);
    void UpdateTrack(Tracker& track, const ObjectInfo& object) const;

    const size_t pathPoints_;
    std::vector<Tracker> tracks_;
    std::vector<QPoint> predictions_;  // for the tracks that began before this picture
    int nextNumber_ = 0;
};

}  // namespace kelvo
