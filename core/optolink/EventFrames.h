#pragma once

// The frames in which cameras report events.

#include "core/config/Detection.h"
#include "core/foundation/Frame.h"

namespace kelvo::optolink {

enum class PlayState : int32_t { Live = 0, Playing = 2, Rewinding = 4, Fast = 5 };

FramePtr MotionFrame(FileTime time, bool on);
// Inputs count from 0.
FramePtr AlarmFrame(FileTime time, int input, bool on);
// `object` lies on the reference grid.
FramePtr DetectionFrame(FileTime time, DetectType kind, bool on, const AreaRect& object);
FramePtr CountingFrame(FileTime time, bool on, int in, int out);
// What a device that plays its own recordings is showing.
FramePtr PlayStatusFrame(FileTime time, FileTime position, PlayState state, int speed);

}  // namespace kelvo::optolink
