#pragma once

#include "core/local/settings/LocalSettings.h"

namespace kelvo {

// From now on the remote clients get a notice for each section that the operator saves.
void SendRefreshNotices(const LocalSettings& settings, const UserAccounts& accounts, StreamingServer& server);

}  // namespace kelvo
