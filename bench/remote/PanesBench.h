#pragma once

#include "bench/support/Measure.h"

namespace kelvo::bench {

// 36 cameras watched in the remote client against the recorder's own panes, and the time from a login
// to the first picture. Needs a screen.
void MeasureRemotePanes(Report& report);

}  // namespace kelvo::bench
