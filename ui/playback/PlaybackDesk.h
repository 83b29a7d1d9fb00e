#pragma once

#include "core/site/Site.h"
#include "core/video/ProcThread.h"
#include "core/video/sound/SoundDevices.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// What the playback window works with, and what it remembers from one opening to the next.
// It outlives the window.
struct PlaybackDesk {
    Site& site;
    ProcThread& pool;
    SoundDevices* sound = nullptr;
    QString programFolder;
    bool keepAspect = false;
    bool framed = false;  // has a title bar, and can be moved about its monitor
    // When set, each play pane shows its status picture in a corner, as a live pane does.
    std::optional<StatusPictures> statusPictures;

    bool async = site.GetFeatures().startsAsync;
    bool showTag = true;
    bool showTime = true;
    bool originalSize = false;
    QRect eventListBounds;

    ViewerOptions PaneOptions() const {
        return {.keepAspect = keepAspect,
                .dateFormat = site.Settings().System()->DateFormat,
                .statusPictures = statusPictures};
    }
};

}  // namespace kelvo
