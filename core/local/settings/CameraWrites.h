#pragma once

#include "core/site/ChannelSettings.h"

namespace kelvo {

constexpr int kDelaySwitch = 1;  // an OutputMode

// Sends a connected camera those of its own settings in which `to` differs from `from`; the outputs only
// `withOutputs`.
void SendChanges(CCamera& camera, const ChannelSettings& from, const ChannelSettings& to,
                 bool withOutputs = true);
// Whether the outputs' mode, interval or contacts at rest differ, which a write of the outputs sets.
bool OutputsDiffer(const sys_camera_set& from, const sys_camera_set& to);
// Before a save that makes plain switches pulse: brings them to rest while they still latch.
void SendOutputsToRest(CCamera& camera, const sys_camera_set& from, const sys_camera_set& to);

}  // namespace kelvo
