#pragma once

#include "core/foundation/CardFile.h"

namespace kelvo {

// The recordings on the cameras' own cards. Both calls wait for the camera: any thread but the GUI's.
class CameraCards {
public:
    virtual ~CameraCards() = default;

    // What the camera lists, and what has been copied into the video store.
    virtual CardFileSet List(int channel) = 0;
    // The local file, or a sequence's local folder, fetched if need be. Empty when it cannot be had.
    virtual QString DownloadSdCardFile(int channel, const SD_FILE_PARAM& entry) = 0;
};

}  // namespace kelvo
