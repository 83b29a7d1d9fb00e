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

    // Without a skin file the recorder's built-in skin holds, and the switches have no home. Without an
    // options file the connections take their defaults until a save writes one.
    bool hasSkinFile = false;
    bool hasOptionsFile = false;

    // What the files lack keeps its default.
    static ApplicationSettings Load(const QString& folder);
    // The skin file is changed only when a switch differs from it, and never created.
    Status Save(const QString& folder) const;
};

}  // namespace kelvo::lensmate
