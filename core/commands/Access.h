#pragma once

#include "core/config/UserGroup.h"
#include "core/protocol/CommandTable.h"

namespace kelvo::VORN_NET {

// Whether the recorder carries out the request for a user with these rights.
bool IsAllowed(const CommandRow& row, const RightSet& rights);

}  // namespace kelvo::VORN_NET
