#pragma once

#include "core/config/CameraSettings.h"
#include "core/config/files/SettingsFile.h"

namespace kelvo {

// GeneralCamera.xml: a row for each channel. Rows of further channels stay as they are.
class CameraFile {
public:
    explicit CameraFile(const SettingsFolder& folder);

    // Fills the stored fields of as many channels as `cameras` has. A missing row is added, with defaults.
    Status Load(CameraList& cameras);
    // Loads as many channels as the file has, or as `cameras` has when the file is new.
    Status LoadAll(CameraList& cameras);
    Status Save(CameraList cameras);
    // Zooming is frequent and worth little, so this leaves the backup copy alone.
    Status SaveZoom(int channel, DigitalZoom zoom);

private:
    ReadStatus Read(DataTable& table, CameraList& cameras) const;

    const Vorn4blowfish& cipher_;
    SettingsFile file_;
};

}  // namespace kelvo
