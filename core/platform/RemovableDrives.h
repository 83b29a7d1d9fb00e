#pragma once

#include <QStringList>

namespace kelvo {

// Where removable media are mounted: devices that the kernel calls removable, and all below /media and
// /run/media.
QStringList RemovableRoots();

}  // namespace kelvo
