#pragma once

#include <vector>

#include "core/config/Detection.h"
#include "core/foundation/Frame.h"

namespace kelvo {

// One verdict about one picture.
struct Receive_Detect_State {
    bool Detected = false;
    DetectType Type = DetectType::None;
    FileTime Time;                 // of the picture that was analysed, unless the event is dated back
    FramePtr Frame;                // that it is reported for; the filter object fills it in
    std::vector<rect_info> Rects;  // in picture pixels
    int CountIn = 0;
    int CountOut = 0;
};

}  // namespace kelvo
