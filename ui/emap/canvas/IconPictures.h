#pragma once

#include <QPixmap>

#include "core/config/map/MapTree.h"

namespace kelvo {

// The picture for a kind of icon: its file in the program's Resource folder, or else the built-in one.
QPixmap IconPicture(IconKind kind, const QString& programFolder);

// "UP" to "RD", in the order of the camera kinds.
QStringList DirectionNames();

}  // namespace kelvo
