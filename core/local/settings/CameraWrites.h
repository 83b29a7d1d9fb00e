#pragma once

#include "core/site/ChannelSettings.h"

namespace kelvo {

constexpr int kDelaySwitch = 1;  // an OutputMode

// Sends a connected camera those of its own settings in which `to` differs from `from`.
void SendChanges(CCamera& camera, const ChannelSettings& from, const ChannelSettings& to);

}  // namespace kelvo
