#pragma once

#include "core/platform/Status.h"

namespace kelvo::lensmate {

// What the System page edits: three switches of the skin file, and the options of the camera connections.
struct ApplicationSettings {
    bool displayOriginalRatio = false;
    bool useOverlay = true;
    bool windowsControl = false;

    bool usePcTime = true;
    bool ping = true;
    int pingSeconds = 7;
    int getSeconds = 6;
    int setSeconds = 6;

    // What the files lack keeps its default.
    static ApplicationSettings Load(const QString& folder);
    // The skin file is changed, or created with these keys alone, only when a switch differs from it.
    Status Save(const QString& folder) const;
};

}  // namespace kelvo::lensmate
