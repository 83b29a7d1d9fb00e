#pragma once

#include <stop_token>

#include "core/optolink/Driver.h"
#include "core/optolink/LinkOptions.h"
#include "core/optolink/LoginPace.h"
#include "core/optolink/MotionAreaFile.h"
#include "core/platform/Clock.h"

namespace kelvo::optolink {

// What the library gives a driver.
struct LinkContext {
    int channel;
    LinkOptions options;
    const Clock& clock;
    MotionAreaFile& motionAreas;
    std::stop_token libraryClosing;
    // Any thread may call it; the frame handler gets one frame at a time. Null frames are left out.
    std::function<void(FramePtr)> deliver;
    // Shared by the links to the same account of the camera; may be null.
    std::shared_ptr<AccountPace> logins = {};
};

}  // namespace kelvo::optolink
