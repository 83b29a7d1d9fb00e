#pragma once

#include "core/platform/Time.h"

namespace kelvo {

// The values of section SETTING in Debug_Test.ini.
struct DetectorTuning {
    // How long the missing- and foreign-object detectors learn a scene.
    std::chrono::milliseconds BuildBG_Time = 3000ms;
    // The stream time between two analysed pictures.
    std::chrono::milliseconds Detect_Interval = 50ms;
};

}  // namespace kelvo
