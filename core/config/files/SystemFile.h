#pragma once

#include "core/config/SystemSettings.h"
#include "core/config/files/SettingsFile.h"

namespace kelvo {

// SystemConfig.xml, which has one row, and the e-mail list beside it, EMailList.xml.
class SystemFile {
public:
    explicit SystemFile(const SettingsFolder& folder);

    // Fills the stored fields. A file that lacks its row counts as damaged; a new one has the defaults.
    Status Load(system_configure& settings);
    // Writes neither file when a value does not fit.
    Status Save(const system_configure& settings);

private:
    const Vorn4blowfish& cipher_;
    SettingsFile file_;
    SettingsFile contactFile_;
};

}  // namespace kelvo
