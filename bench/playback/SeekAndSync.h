#pragma once

#include "bench/support/Measure.h"

namespace kelvo::bench {

// A seek against ffmpeg's decoding of one GOP, and how far 16 synchronised channels get apart.
void MeasureSeekAndSync(Report& report);

}  // namespace kelvo::bench
