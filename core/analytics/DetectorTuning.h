#pragma once

#include <QString>

#include "core/platform/Time.h"

namespace kelvo {

// The values of section SETTING in Debug_Test.ini.
struct DetectorTuning {
    // How long the missing- and foreign-object detectors learn a scene.
    std::chrono::milliseconds BuildBG_Time = 3000ms;
    // The stream time between two analysed pictures.
    std::chrono::milliseconds Detect_Interval = 50ms;

    // From `folder`'s Debug_Test.ini; the defaults where it has none.
    static DetectorTuning Load(const QString& folder);
};

}  // namespace kelvo
