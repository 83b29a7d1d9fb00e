#pragma once

#include "tests/support/Clips.h"

namespace kelvo::test {

// Six seconds of grey at 10 pictures a second, whose left half flashes at 0.5, 2 and 4.8 s.
inline Clip FlashClip() {
    return MakeClip({.frameRate = 10,
                     .frameCount = 60,
                     .gopLength = 10,
                     .source = "color=gray:s=320x240:r=10,"
                               "drawbox=0:0:160:240:white:t=fill:enable='eq(n,5)+eq(n,20)+eq(n,48)'"});
}

}  // namespace kelvo::test
