#pragma once

#include "core/codec/Picture.h"

namespace kelvo {

// The image enhancement of a pane. The defaults change nothing.
struct Enhancement {
    static constexpr int kNeutralHue = 128;
    static constexpr int kNeutralSaturation = 100;

    int brightness = 0;                   // -128 to 127
    int contrast = 0;                     // -128 to 127
    int sharpness = 0;                    // 0 to 30
    int smooth = 0;                       // 0 to 5
    int hue = kNeutralHue;                // 0 to 256: one turn of the colour wheel
    int saturation = kNeutralSaturation;  // 0 to 200 per cent
    bool grey = false;
    bool negative = false;

    bool operator==(const Enhancement&) const = default;
};

// Works in place on an Rgb24 picture.
void EnhancePicture(Picture& picture, const Enhancement& enhancement);

}  // namespace kelvo
