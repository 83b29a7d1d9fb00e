#pragma once

#include <QIcon>
#include <QPalette>

namespace kelvo {

// One of the skin's line drawings, for a button that no skin dresses: LineIcon("play", palette()).
QIcon LineIcon(const QString& name, const QPalette& palette);

}  // namespace kelvo
