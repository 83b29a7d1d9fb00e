#pragma once

#include "core/platform/Status.h"

namespace kelvo {

// Asks logind to restart the computer, which then stops every program with SIGTERM. Waits for its answer.
Status RebootComputer();

}  // namespace kelvo
