#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvo {

// Undoes a camera's scrambling of one video frame's data, in place; applied again it scrambles.
// Returns false, with the data unchanged, unless the key has 8 to 18 bytes.
bool DescrambleFrame(std::string_view key, std::span<uint8_t> data);

}  // namespace kelvo
