#pragma once

#include "core/platform/Status.h"

namespace kelvo {

// Gives the recorder in `folder` two maps with the demo's cameras: the site, and the building on it.
Status WriteFloorPlan(const QString& folder);

}  // namespace kelvo
