#pragma once

#include "core/config/SplitLayout.h"

namespace kelvo {

// One page of a tour: the channel of each pane.
using Turn = std::vector<int>;

// The turns of a grid's tour. One that is empty, cut short or names no channel gives the default tour.
std::vector<Turn> TurnsOf(const SplitLayoutEntry& grid, int channelCount);
SplitTour TourOf(const std::vector<Turn>& turns);

// The most turns that a tour may have.
int MaxTurns(int channelCount);

}  // namespace kelvo
