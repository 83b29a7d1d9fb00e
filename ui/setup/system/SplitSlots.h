#pragma once

#include <span>

#include "core/config/SplitLayout.h"
#include "core/site/Features.h"

namespace kelvo {

// A split button of the live window, which some layout serves.
struct SplitSlot {
    SplitKind kind;
    const char* caption;
    const char* buttonName;
};

inline constexpr SplitSlot kSplitSlots[] = {
    {SplitKind::Split1, "Set1", "BtnSplit1"},   {SplitKind::Split4, "Set2", "BtnSplit4"},
    {SplitKind::Split9, "Set3", "BtnSplit9"},   {SplitKind::Split16, "Set4", "BtnSplit16"},
    {SplitKind::Split36, "Set5", "BtnSplit36"},
};

using SplitSlots = std::span<const SplitSlot>;

inline SplitSlots SplitSlotsOf(const Features& features) {
    return SplitSlots(kSplitSlots).first(std::size(kSplitSlots) - (features.fifthSplitButton ? 0 : 1));
}

}  // namespace kelvo
