#pragma once

#include "bench/support/Measure.h"

namespace kelvo::bench {

// An export against `ffmpeg -c copy`, and a motion search against ffmpeg's decoding of the same video.
void MeasureExportAndSearch(Report& report);

}  // namespace kelvo::bench
