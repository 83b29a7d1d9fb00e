#pragma once

#include "core/platform/Time.h"

namespace kelvo {

// Detectors count whole milliseconds, and a limit must be passed, not just reached.
constexpr bool Outlasts(Ticks span, std::chrono::milliseconds limit) {
    return std::chrono::floor<std::chrono::milliseconds>(span) > limit;
}

}  // namespace kelvo
