#pragma once

#include "core/local/LocalSite.h"
#include "ui/live/LiveWindow.h"
#include "ui/setup/TSelSetupForm.h"

namespace kelvo {

// The set-up bar with the recorder's windows.
std::unique_ptr<TSelSetupForm> MakeSetupBar(LocalSite& site, LiveWindow& live, LiveDesk& desk,
                                            SoundDevices& sound);

}  // namespace kelvo
