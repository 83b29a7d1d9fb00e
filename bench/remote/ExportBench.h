#pragma once

#include "bench/support/Measure.h"

namespace kelvo::bench {

// The same span exported from the store beside the recorder and from across the network.
void MeasureRemoteExport(Report& report);

}  // namespace kelvo::bench
