#pragma once

#include <cstdint>
#include <vector>

namespace kelvo {

// The sounds of events that have no sound file, as mono 16-bit samples.

constexpr int kBuzzerSampleRate = 22050;

std::vector<int16_t> BeepMotionPattern();
std::vector<int16_t> BeepAlarmPattern();

}  // namespace kelvo
