#pragma once

// Tracks against configured lines, all in analysis pixels. Nothing touches or crosses an empty line.

#include "core/analytics/tracking/ObjectTracker.h"
#include "core/config/Detection.h"

namespace kelvo {

// The track's box touches the line, it is heading the way the line asks for, and the mask shows
// that the object itself is on the line.
bool TrackTouchesLine(const Tracker& track, const line_info& line, const cv::Mat1b& mask);

// The latest step of the track's centre meets the line.
bool StepCrossesLine(const Tracker& track, const line_info& line);

enum class Passage {
    Out,  // from the first line to the second
    In,
};

// Notes in the track which line it is on, and returns the passage that this completes. An
// object that is wider than the gap counts as it reaches the far line, and not again while on both.
std::optional<Passage> FollowPassage(Tracker& track, const line_info& first, const line_info& second,
                                     const cv::Mat1b& mask);

}  // namespace kelvo
