#pragma once

#include "core/video/camera/CameraChoices.h"

namespace kelvo {

// Nothing when the operation is unknown, or lacks the argument that it needs or gets one out of range:
// presets run from 1 to 128 and alarm points from 1 to 32.
std::optional<optolink::PtzCommand> MakePtzCommand(PtzOperation operation, const PtzArgument& argument,
                                                   const ProtocolChoices& protocols);

// What the command stops or sets, for the RequestQueue; empty for a movement.
QString SubjectOf(const optolink::PtzCommand& command);

}  // namespace kelvo
