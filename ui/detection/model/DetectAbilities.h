#pragma once

#include "core/config/Detection.h"

namespace kelvo {

// What can be set for one kind of detection.
struct DetectAbilities {
    DetectType Type = DetectType::None;
    bool CanEnable = false;
    bool HasSensitivity = false;
    bool HasInterval = false;
    int MaxAreas = 0;
    int MaxLines = 0;
    bool HasSizeFilter = false;

    bool CanSelectAll() const { return MaxAreas > 0; }
    bool HasShapes() const { return MaxAreas > 0 || MaxLines > 0; }
};

// A kind that is not listed has nothing to set.
inline constexpr DetectAbilities DetectTypeAbilities[] = {
    {DetectType::NormalMotion, true, true, false, 3, 0, false},
    {DetectType::MissingObj, true, true, true, 3, 0, false},
    {DetectType::ForeignObj, true, true, true, 3, 0, true},
    {DetectType::LossFocus, true, true, true, 0, 0, false},
    {DetectType::Occlusion, true, true, true, 0, 0, false},
    {DetectType::Redirection, true, true, true, 0, 0, false},
    {DetectType::Boundary, true, true, false, 0, 2, true},
    {DetectType::Counting, true, true, false, 0, 2, true},
    {DetectType::ObjectTracking, true, true, false, 0, 0, true},
    {DetectType::Tampering, true, true, true, 0, 0, false},
};

inline DetectAbilities AbilitiesOf(DetectType type) {
    const auto* row = std::ranges::find(DetectTypeAbilities, type, &DetectAbilities::Type);
    return row != std::end(DetectTypeAbilities) ? *row : DetectAbilities{};
}

}  // namespace kelvo
