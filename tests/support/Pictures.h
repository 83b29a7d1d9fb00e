#pragma once

#include <gmock/gmock.h>

#include <QColor>

#include "tests/support/Clips.h"

namespace kelvo::test {

// A still scene that tells its orientation: red and green above, blue and white below.
inline Clip QuartersClip(ClipOptions options = {}) {
    options.source =
        "color=white:s=320x240,drawbox=0:0:160:120:red:t=fill,drawbox=160:0:160:120:lime:t=fill,"
        "drawbox=0:120:160:120:blue:t=fill";
    return MakeClip(options);
}

// Matches a QRgb that compression and scaling have left close to `colour`.
MATCHER_P(LooksLike, colour, "looks like " + QColor(colour).name().toStdString()) {
    constexpr int kTolerance = 40;
    const QColor wanted(colour);
    *result_listener << "it is " << QColor(arg).name().toStdString();
    return std::max({std::abs(qRed(arg) - wanted.red()), std::abs(qGreen(arg) - wanted.green()),
                     std::abs(qBlue(arg) - wanted.blue())}) < kTolerance;
}

}  // namespace kelvo::test
