#pragma once

#include <optional>

#include "core/foundation/Texts.h"

namespace kelvo {

// Decides from the processor's load whether the panes are to show key frames only.
class OverloadWatch {
public:
    // Returns what the operator is to be told, if anything: a short peak passes without a word.
    std::optional<Text> Measure(int percent);
    bool IsOverloaded() const { return count_ > 0; }

private:
    int count_ = 0;  // overloaded measurements since the last calm one
};

}  // namespace kelvo
