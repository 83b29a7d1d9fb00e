#pragma once

#include <QWidget>
#include <functional>

#include "core/video/sound/SoundDevices.h"

namespace kelvo {

class CViewer;

// What the camera set-up borrows from its program.
struct CameraTools {
    std::function<CViewer&(int channel)> livePane;
    SoundDevices& sound;
    QString folder;  // where the search for a sound file starts

    // These return when their dialog has closed. Without one, its button does not show.
    std::function<void(QWidget* parent)> editOverlay;
    std::function<void(QWidget* parent, int channel)> editPtzCommands;
};

}  // namespace kelvo
