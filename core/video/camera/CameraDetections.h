#pragma once

#include "core/optolink/Requests.h"

namespace kelvo {

// Between our detection settings and a camera's. Each kind carries only the shapes that it uses.

// Nothing for a kind that cameras do not run.
std::optional<detect_info> FromCamera(const optolink::Detection& detection);
optolink::Detection ToCamera(const detect_info& info);
// How many lines a camera keeps for a detection of this kind.
int CameraLineCount(DetectType kind);

}  // namespace kelvo
