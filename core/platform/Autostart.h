#pragma once

#include "core/platform/Status.h"

namespace kelvo {

// An entry in the desktop's autostart folder, which starts a program when the user logs in.
class Autostart {
public:
    explicit Autostart(QString title);

    bool IsEnabled() const;
    // The program starts with the KELVO_HOME of this process.
    Status Enable(const QString& executable) const;
    Status Disable() const;

private:
    QString title_;
    QString path_;
};

}  // namespace kelvo
