#pragma once

#include <algorithm>
#include <array>

#include "core/site/RecordingSource.h"

namespace kelvo {

// A speed is a multiple of real time; negative runs backwards, and 0 stands still.
inline constexpr std::array kSpeedLadder = {-32, -16, -8, -4, -2, 1, 2, 4, 8, 16, 32};

// The next rung up or down; nothing at the ladder's end.
constexpr std::optional<int> NextSpeed(int speed, bool up) {
    const auto rung = std::ranges::find(kSpeedLadder, speed) - kSpeedLadder.begin() + (up ? 1 : -1);
    return rung >= 0 && rung < std::ssize(kSpeedLadder) ? std::optional(kSpeedLadder[rung]) : std::nullopt;
}

constexpr ReadMode ReadModeOf(int speed) {
    if (speed < 0)
        return ReadMode::KeyFramesBackward;
    return speed > 2 ? ReadMode::KeyFrames : ReadMode::AllFrames;
}

}  // namespace kelvo
