#pragma once

#include <cstdint>

namespace kelvo::bench {

inline constexpr int kChannels = 36;
inline constexpr int kClients = 100;  // the last of them does not read
inline constexpr int kConnections = kClients * kChannels;
inline constexpr int kReadingConnections = kConnections - kChannels;

// Logs in client by client, channel by channel, and receives until `frameCount` frames have come on
// each reading connection or the sender falls silent. A frame's time is its number.
// Returns how many frames did not arrive in their turn.
int64_t RunAudience(uint16_t port, int frameCount);

}  // namespace kelvo::bench
